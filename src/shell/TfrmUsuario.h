#pragma once

#include "widgets/MaintenanceWindow.h"

#include <QHash>

class QLineEdit;

// Function 003: the users who may log in.
class TfrmUsuario : public MaintenanceWindow
{
    Q_OBJECT
public:
    explicit TfrmUsuario(TdtmPrincipal &module, QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    bool postRow() override;

    // The name of a profile or unit, for the grid.
    QString profileName(const QVariant &id);
    QString unitName(const QVariant &id);

private:
    static MaintenanceDescription describe();
    QString nameOf(QHash<qint64, QString> &cache, const QString &sql, const QVariant &id);

    QLineEdit *m_password;
    QHash<qint64, QString> m_profileNames;
    QHash<qint64, QString> m_unitNames;
};
