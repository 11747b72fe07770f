#pragma once

#include <QString>
#include <functional>

class QWidget;

// Opens a list report by its name, in the print preview. Reports register
// themselves; one not built yet tells the user so.
namespace ReportLauncher {

enum class Mode { Modal, Modeless };
using Opener = std::function<void(Mode mode, QWidget *parent)>;

void registerReport(const QString &name, Opener opener);
void open(const QString &name, Mode mode, QWidget *parent = nullptr);

}
