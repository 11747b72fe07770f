/*
 * Runs the login dialog. When the program shows it, it lists the active work units; choosing a
 * unit lists that unit's users who may log in, and choosing a user shows the user and the profile
 * in the two status panels. OK checks the password digest for the chosen user and unit, fills the
 * module's current user and, when a main window was given, runs its permission routine before
 * accepting. Leaving the dialog any other way requests the process end. Database errors are
 * reported with a message and leave the dialog open.
 */
#include "shell/TfrmLogin_2.h"

#include "data/DbError.h"
#include "data/PasswordDigest.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ProcessEnd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item-data role that holds each user's profile id next to the user id, which sits in the default
// role, so userChosen can find the profile without querying usuario again.
constexpr int profileRole = Qt::UserRole + 1;

// A user who may log in: the list offers only such users, and the check
// asks again, since the user may have been blocked meanwhile.
// Owners' web accounts (linked to an owner) never open the desktop program.
const QString mayLogIn = QStringLiteral("Bloqueado = 'NAO' AND Inativo = 'NAO' AND Status_Registro = 'ATIVO' "
                                       "AND Id_proprietario IS NULL");

const QString invalidPassword = QStringLiteral("Senha invalida!");

QGroupBox *welcomeFrame()
{
    auto *frame = new QGroupBox(QStringLiteral(" Bem vindo ao sistema : "));
    auto *layout = new QVBoxLayout(frame);
    auto *system = new QLabel(QStringLiteral("Orvalume - ORVA"));
    system->setStyleSheet("font-weight: bold; font-size: 14pt;");
    auto *version = new QLabel(QStringLiteral("Ver.: 14.06.06 (15/02/2024) Homologação"));
    version->setStyleSheet("font-weight: bold; color: #8b0000;");
    layout->addWidget(system);
    layout->addWidget(version);
    return frame;
}

// Runs a one-value lookup with the id bound to :id and returns it as text. userChosen skips a null
// result, while checkLogin stores whatever comes back.
QString nameOf(TdtmPrincipal &module, const QString &sql, const QVariant &id)
{
    Statement q(module.orva(), sql);
    q.bind(":id", id);
    return q.scalar().toString();
}

} // namespace

TfrmLogin_2::TfrmLogin_2(TdtmPrincipal &module, TfrmMenuPrincipal *menu, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_module(module), m_menu(menu), m_units(new QComboBox), m_users(new QComboBox), m_password(new QLineEdit),
      m_ok(new QPushButton(QStringLiteral("&OK"))), m_exit(new QPushButton(QStringLiteral("&Sair")))
{
    setWindowTitle(QStringLiteral("VELZORA"));
    m_units->setMinimumContentsLength(28);
    m_users->setMinimumContentsLength(22);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet("lineedit-password-character: 42");
    m_password->setMinimumWidth(120);

    auto *identification = new QGroupBox(QStringLiteral(" Identificação "));
    auto *fields = new QGridLayout(identification);
    FieldRows::add(fields, 0, 0, QStringLiteral("&Unidade de trabalho: "), m_units);
    FieldRows::add(fields, 0, 2, QStringLiteral("Usuá&rio : "), m_users);
    FieldRows::add(fields, 0, 4, QStringLiteral("Sen&ha : "), m_password);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    m_ok->setDefault(true);

    auto *status = new QHBoxLayout;
    // Two sunken, centred panels with equal stretch: panel 0 shows the chosen user and panel 1 its
    // profile name, and statusText reads them back.
    for (QLabel *&panel : m_panels) {
        panel = new QLabel;
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(welcomeFrame());
    layout->addWidget(identification);
    layout->addLayout(buttons);
    layout->addLayout(status);
    // Fixes the dialog to its layout's size hint, so it cannot be resized and follows its content.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These fire only on a user's own selection, because loadUnits and unitChosen block the combo
    // boxes' signals while they refill them.
    connect(m_units, &QComboBox::currentIndexChanged, this, &TfrmLogin_2::unitChosen);
    connect(m_users, &QComboBox::currentIndexChanged, this, &TfrmLogin_2::userChosen);
    connect(m_ok, &QPushButton::clicked, this, &TfrmLogin_2::checkLogin);
    connect(m_exit, &QPushButton::clicked, this, &TfrmLogin_2::reject);
    EnterAsTab::install(this);
}

QString TfrmLogin_2::statusText(int panel) const
{
    return m_panels[panel]->text();
}

void TfrmLogin_2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring after minimising. Only a
    // show requested by the program reloads the units, and that also resets the unit choice.
    if (!event->spontaneous())
        loadUnits();
}

void TfrmLogin_2::loadUnits()
{
    try {
        Statement q(m_module.orva(), "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho "
                                     "WHERE Ind_Status = 'ATIVO' ORDER BY Id_Unidade_Trabalho");
        q.exec();
        // Blocked so that clearing and refilling do not call unitChosen for each passing index.
        const QSignalBlocker quiet(m_units);
        m_units->clear();
        while (q.next())
            m_units->addItem(q.value(0).toString() + " - " + q.value(1).toString().toUpper(), q.value(0));
        // No unit is preselected, so the user list stays as it is until a unit is picked.
        m_units->setCurrentIndex(-1);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmLogin_2::unitChosen()
{
    const QVariant unit = m_units->currentData();
    // Null when the index is -1, as after a clear or when nothing is chosen.
    if (unit.isNull())
        return;
    try {
        // Lists only users with a non-empty login and name who pass mayLogIn. When the chosen
        // unit's id is 15, the query returns no users.
        Statement q(m_module.orva(), "SELECT Id_Usuario, Id_Perfil, Nome FROM usuario "
                                     "WHERE Id_Unidade_Trabalho = :unit "
                                     "AND Login IS NOT NULL AND Login <> '' "
                                     "AND Nome IS NOT NULL AND Nome <> '' "
                                     "AND Id_Unidade_Trabalho <> 15 AND "
                                         + mayLogIn + " ORDER BY Nome");
        q.bind(":unit", unit);
        q.exec();
        const QSignalBlocker quiet(m_users);
        m_users->clear();
        while (q.next()) {
            m_users->addItem(q.value(2).toString().toUpper(), q.value(0));
            // The new item is the last one, so count() - 1 addresses it when attaching the profile
            // id.
            m_users->setItemData(m_users->count() - 1, q.value(1), profileRole);
        }
        // No user is preselected, so the password cannot be checked until one is picked.
        m_users->setCurrentIndex(-1);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmLogin_2::userChosen()
{
    const int index = m_users->currentIndex();
    if (index < 0)
        return;
    // Panel 0 gets "user id - NAME", for example user 7 shown as ADMIN gives "7 - ADMIN".
    m_panels[0]->setText(m_users->itemData(index).toString() + " - " + m_users->itemText(index));
    const QVariant profile = m_users->itemData(index, profileRole);
    // Without a profile id, the profile panel is left unchanged.
    if (profile.isNull())
        return;
    try {
        const QString name = nameOf(m_module, "SELECT Nome FROM perfil WHERE Id_Perfil = :id", profile);
        // A null name also leaves panel 1 unchanged.
        if (!name.isNull())
            m_panels[1]->setText(name.toUpper());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool TfrmLogin_2::checkLogin()
{
    if (m_units->currentIndex() < 0) {
        Messages::information(QStringLiteral("Selecione a unidade de trabalho!"));
        return false;
    }
    if (m_users->currentIndex() < 0) {
        Messages::information(QStringLiteral("Selecione o usuário!"));
        return false;
    }
    // Only whitespace counts as missing, but the untrimmed text is what gets hashed, so spaces
    // around a password matter.
    if (m_password->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Falta digitar a senha!"));
        return false;
    }
    const QString digest = PasswordDigest::of(m_password->text());
    if (digest.isNull()) {  // no stored digest can belong to it
        Messages::information(invalidPassword);
        return false;
    }
    try {
        // Checks mayLogIn again against the stored row, so a user blocked after the list was
        // loaded is refused. The digest matches only together with the chosen user and unit.
        Statement q(m_module.orva(), "SELECT Id_Usuario, Id_Unidade_Trabalho, Id_Perfil, Nome, Login FROM usuario "
                                     "WHERE Id_Usuario = :user AND senha_crip = :digest "
                                     "AND Id_Unidade_Trabalho = :unit AND "
                                         + mayLogIn);
        q.bind(":user", m_users->currentData());
        q.bind(":digest", digest);
        q.bind(":unit", m_units->currentData());
        q.exec();
        // No row means either a wrong password or a user who may no longer log in, and both get
        // the same message.
        if (!q.next()) {
            Messages::information(invalidPassword);
            return false;
        }
        // Every field at once, and only when all of them were read.
        CurrentUser user;
        const QVariant unitId = q.value(1), profileId = q.value(2);
        user.userId = q.value(0).toString();
        user.workUnitId = unitId.toString();
        user.profileId = profileId.toString();
        user.userName = q.value(3).toString().toUpper();
        user.login = q.value(4).toString();
        // Ends this result before nameOf runs two more statements on the same connection.
        q.finish();
        user.workUnitName = nameOf(m_module, "SELECT Nome FROM unidade_trabalho WHERE Id_Unidade_Trabalho = :id", unitId);
        user.profileName = nameOf(m_module, "SELECT Nome FROM perfil WHERE Id_Perfil = :id", profileId);
        // The current user is replaced as a whole, so a DbError in any lookup above leaves the
        // previous current user in place.
        m_module.currentUser() = user;
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // With a menu, the login counts only if the permission routine succeeds. That routine requests
    // the process end itself on failure, and this dialog is not accepted.
    if (m_menu && !m_menu->permissionRoutine())
        return false;
    accept();
    return true;
}

// "Sair", Esc and the window's closing all end the program.
void TfrmLogin_2::reject()
{
    // The end is requested before the base reject hides the dialog, and this also happens when the
    // login was opened from the main window to change user.
    ProcessEnd::request();
    QDialog::reject();
}

void TfrmLogin_2::closeEvent(QCloseEvent *event)
{
    // Closing after accept() must not end the program, while any other close does.
    if (result() != Accepted)
        ProcessEnd::request();
    QDialog::closeEvent(event);
}
