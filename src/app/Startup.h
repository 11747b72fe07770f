#pragma once

class TdtmPrincipal;

namespace Startup {

// Connects BANCO_ORVA, DB_Padrao and DB_TEZVO and brings the schema to the
// latest version (creating the embedded database, with the demo data, on its
// first start). When any of it fails, shows "Falha na conexão com o banco de
// dados!" and returns false: the process must then end.
bool openDatabase(TdtmPrincipal &module);

}
