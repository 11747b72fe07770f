#pragma once

class TdtmPrincipal;

namespace Startup {

// Connects BANCO_ORVA, DB_Padrao and DB_TEZVO and brings the schema to the
// latest version; the embedded database is created, and given the demo data
// while it holds no registry, on the start that finds it so. A failed
// connection shows "Falha na conexão com o banco de dados!", with the reason
// when the server's encrypted connection failed its checks; a database that
// cannot be used or prepared shows why. Either way it returns false and the
// process must end.
bool openDatabase(TdtmPrincipal &module);

}
