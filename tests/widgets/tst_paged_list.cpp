/*
 * Tests PagedListModel, which counts a query's whole result, loads it page by page, and orders it
 * by a chosen column with the key as a tie-breaker. init() gives each test a fresh database of 25
 * owners, each with one animal; query() joins the two tables and filters on a bound CI prefix. The
 * tests check page sizes, order across page boundaries, re-sorting, binding of typed text, loading
 * driven by a scrolling view, and the state left after a failing statement.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "widgets/PagedListModel.h"

#include <QScrollBar>
#include <numeric>
#include <QTableView>
#include <QtTest>

// Owners ZZ01..ZZ25 spread over three names and two birth dates, so that many
// rows share their sort value and only the key tells them apart.
class TestPagedList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Keys as read back after each insert, used to build the expected orders.
    QList<qint64> ownerIds;  // in insertion order

    QList<PagedListModel::Column> columns() const
    {
        // Each column gives a caption, a result field and, optionally, a sort expression; CI has
        // none, which is why sortBy(2) is refused.
        return {
            {"Cód.", "Id_Proprietario", "p.Id_Proprietario"},
            {"Nome", "Nome", "p.Nome"},
            {"CI", "Num_CI"},
            {"Nascido", "Data_Nascimento", "a.Data_Nascimento"},
        };
    }

    PagedListModel::Query query(const QString &prefix = "ZZ") const
    {
        PagedListModel::Query q;
        q.select = "p.Id_Proprietario, p.Nome, p.Num_CI, a.Data_Nascimento";
        q.from = "proprietario p JOIN animal a ON a.Id_Proprietario = p.Id_Proprietario";
        // The typed prefix goes through prefixPattern and is bound as a value, never pasted into
        // the statement.
        q.where = db->dialect().prefixMatch("p.Num_CI", ":ci");
        q.bound = {{":ci", Dialect::prefixPattern(prefix)}};
        // The key breaks ties among equal sort values between pages.
        q.key = {"p.Id_Proprietario"};
        return q;
    }

    static void loadAll(PagedListModel &model)
    {
        while (model.canFetchMore())
            model.fetchMore();
    }

    static QList<qint64> ids(const PagedListModel &model)
    {
        QList<qint64> list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.value(row, "Id_Proprietario").toLongLong();
        return list;
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        ownerIds.clear();
        // Names rotate with i % 3, so MARIA gets 9 owners and the other two 8 each; CI values run
        // ZZ00 to ZZ24, zero-padded to two digits.
        const QStringList names{"MARIA D'ÁVILA", "ANA SOUZA", "JOSE 50% SILVA"};
        for (int i = 0; i < 25; ++i) {
            Statement(db->orva(), "INSERT INTO proprietario (Nome, Num_CI) VALUES (:nome, :ci)")
                .bind(":nome", names.at(i % 3))
                .bind(":ci", QString("ZZ%1").arg(i, 2, 10, QChar('0')))
                .exec();
            // Reads back the key just generated; no other connection writes during init.
            const qint64 id = Statement(db->orva(), "SELECT max(Id_Proprietario) FROM proprietario").scalar().toLongLong();
            ownerIds << id;
            // Birth month is January for even i and February for odd i, giving two shared dates.
            Statement(db->orva(), "INSERT INTO animal (Id_Proprietario, Nome, Data_Nascimento) VALUES (:p, 'X', :d)")
                .bind(":p", id)
                .bind(":d", QDateTime(QDate(2020, 1 + i % 2, 1), QTime(0, 0)))
                .exec();
        }
    }
    void cleanup() { db.reset(); }

    void countsTheWholeResultAndLoadsTheFirstPageOnly()
    {
        PagedListModel model(db->orva(), columns());
        model.setPageSize(4);
        model.open(query(), 0);
        QCOMPARE(model.totalCount(), qint64(25));
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.canFetchMore());
        model.fetchMore();
        QCOMPARE(model.rowCount(), 8);
        // The prefix ZZ2 matches only ZZ20 to ZZ24.
        model.open(query("ZZ2"), 0);  // a new search starts again
        QCOMPARE(model.totalCount(), qint64(5));  // ZZ20..ZZ24
        QCOMPARE(model.rowCount(), 4);
    }

    // Equal sort values: the key orders them, and no row is lost or repeated
    // across page boundaries whatever the page size.
    void keysetOrderIsStableWithEqualSortValues_data()
    {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("by name, page 1") << 1 << 1;
        QTest::newRow("by name, page 4") << 1 << 4;
        QTest::newRow("by name, page 7") << 1 << 7;
        QTest::newRow("by date, page 3") << 3 << 3;
        QTest::newRow("by date, whole in one") << 3 << 50;
        QTest::newRow("by key, page 5") << 0 << 5;
    }

    void keysetOrderIsStableWithEqualSortValues()
    {
        QFETCH(int, sortColumn);
        QFETCH(int, pageSize);
        PagedListModel model(db->orva(), columns());
        model.setPageSize(pageSize);
        model.open(query(), sortColumn);
        loadAll(model);

        // The expected order: by the sort value, then by key.
        QList<int> order(25);
        // Owner indices 0 to 24 in insertion order.
        std::iota(order.begin(), order.end(), 0);
        const QStringList names{"MARIA D'ÁVILA", "ANA SOUZA", "JOSE 50% SILVA"};
        auto sortValue = [&](int i) {
            // Mirrors each column's sort value: the name, the month parity, or nothing at all for
            // the key column.
            return sortColumn == 1 ? names.at(i % 3) : sortColumn == 3 ? QString::number(i % 2) : QString();
        };
        // stable_sort keeps insertion order among equal values, and insertion order is ascending
        // key order, the model's tie-breaker.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return sortValue(x) < sortValue(y); });
        QList<qint64> expected;
        for (int i : order)
            expected << ownerIds.at(i);
        QCOMPARE(ids(model), expected);
        QCOMPARE(model.totalCount(), qint64(25));
    }

    void sortingByAColumnRestartsTheList()
    {
        PagedListModel model(db->orva(), columns());
        model.setPageSize(4);
        // With no query opened, sortBy does nothing and returns false.
        QVERIFY(!model.sortBy(1));  // nothing opened yet: nothing runs
        model.open(query(), 0);
        model.fetchMore();
        QVERIFY(!model.sortBy(2));  // this column does not sort
        // A refused sort leaves the rows already loaded in place.
        QCOMPARE(model.rowCount(), 8);
        QVERIFY(model.sortBy(1));
        QCOMPARE(model.sortedColumn(), 1);
        // A successful sort reopens the list, so only the first page of 4 is loaded.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.value(0, "Nome").toString(), "ANA SOUZA");
        QCOMPARE(model.totalCount(), qint64(25));
    }

    // Typed text reaches the engine only as a bound value: quotes and
    // wildcards are matched as themselves.
    void valuesAreBound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        // Matches the 9 MARIA D'ÁVILA owners.
        QTest::newRow("apostrophe") << "MARIA D'Á" << 9;
        QTest::newRow("percent is itself") << "JOSE 50%" << 8;
        // No name starts with a literal % or _, so a match here would mean the character acted as
        // a wildcard.
        QTest::newRow("percent not a wildcard") << "%" << 0;
        QTest::newRow("underscore not a wildcard") << "_" << 0;
    }

    void valuesAreBound()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        PagedListModel::Query q = query();
        q.where = db->dialect().prefixMatch("p.Nome", ":nome");
        q.bound = {{":nome", Dialect::prefixPattern(typed)}};
        PagedListModel model(db->orva(), columns());
        model.setPageSize(2);
        model.open(q, 1);
        loadAll(model);
        QCOMPARE(model.totalCount(), qint64(found));
        QCOMPARE(model.rowCount(), found);
    }

    void theGridLoadsPagesAsItScrolls()
    {
        PagedListModel model(db->orva(), columns());
        model.setPageSize(5);
        model.open(query(), 0);
        QTableView view;
        // A view 120 px tall shows few rows, so reaching the bottom makes it ask the model to
        // fetch more.
        view.resize(300, 120);
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(model.rowCount(), 5);
        // Capped at 10 rounds so the test cannot loop forever; 5 pages of 5 need fewer.
        for (int i = 0; i < 10 && model.canFetchMore(); ++i) {
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(model.rowCount(), 25);
        QVERIFY(!model.canFetchMore());
        // Column 0 of the last row shows the key of the last owner inserted.
        QCOMPARE(model.index(24, 0).data().toString(), QString::number(ownerIds.last()));
    }

    void aFailingStatementLeavesTheListEmpty()
    {
        PagedListModel model(db->orva(), columns());
        model.open(query(), 0);
        PagedListModel::Query broken = query();
        broken.from = "no_such_table p";
        // A statement that fails throws DbError and leaves the model empty and closed, even though
        // the earlier open succeeded.
        QVERIFY_THROWS_EXCEPTION(DbError, model.open(broken, 0));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.isOpen());
        QVERIFY(!model.sortBy(0));
    }
};

QTEST_MAIN(TestPagedList)
#include "tst_paged_list.moc"
