#pragma once

#include <QObject>

class QWidget;

// Enter in a single-line field, a list, a check box or a date moves the focus
// to the next control, as Tab does; multi-line text keeps Enter as a line break.
class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    // Applies to every such control inside the window as it stands; called
    // again, it takes in the controls added since.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
