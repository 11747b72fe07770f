#pragma once

#include "widgets/FunctionWindow.h"

#include <QHash>
#include <QWidget>
#include <functional>

class AnimalItemList;
class QAction;
class QDateEdit;
class QLayout;
class QLineEdit;
class TdtmPrincipal;
class TfrmProprietarioPesquisa;

// "021 - Transferir animal.": two owners side by side; the animals moved
// between their lists change owner on "&Transferir", each with a row of owner
// history. Moving items writes nothing.
class TfrmTransferir_Animal : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmTransferir_Animal(TdtmPrincipal &module, QWidget *parent = nullptr);

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    // Side 1 is the current owner, side 2 the next.
    QLineEdit *codeBox(int side) const { return m_sides[side - 1].code; }
    QLineEdit *nameBox(int side) const { return m_sides[side - 1].name; }
    QLineEdit *addressBox(int side) const { return m_sides[side - 1].address; }
    AnimalItemList *list(int side) const { return m_sides[side - 1].list; }
    QDateEdit *dateBox() const { return m_date; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }

    // Opens the owner picker that fills a side.
    TfrmProprietarioPesquisa *pickOwner(int side);
    // What the picker gives a side: the owner's boxes, and its animals when
    // the side gets another owner.
    void fillSide(int side, qint64 ownerId, const QString &name, const QString &address);

    void moveSelected(int toSide);
    void moveAll(int toSide);
    void clearAll();
    bool transfer();
    void openReport();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Side {
        QLineEdit *code = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *address = nullptr;
        AnimalItemList *list = nullptr;
    };

    QWidget *buildSide(int side, const QString &title, const QString &finder);
    QWidget *buildMoveButtons();
    QLayout *buildBottomButtons();
    void loadAnimals(int side, qint64 ownerId);
    void moveItem(int fromSide, int row);

    TdtmPrincipal &m_module;
    Side m_sides[2];
    QDateEdit *m_date;
    QHash<QString, QAction *> m_actions;
    bool m_shown = false;
};
