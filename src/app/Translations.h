#pragma once

class QApplication;

// Qt's own Portuguese texts, so standard buttons read "Sim", "Não", "Cancelar".
namespace Translations {
void load(QApplication &app);
}
