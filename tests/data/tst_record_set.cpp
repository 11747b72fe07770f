/*
 * Exercises RecordSet against a database rebuilt for every test slot, so each one starts from the
 * same seeded rows. Rows are driven through append, edit, setValue, post, cancel and
 * deleteCurrent, and the outcome is then checked twice: through the record set, and through plain
 * SQL via the scalar helper, which reads the stored data without any RecordSet. The tests cover
 * how keys are chosen, defaults and audit stamps, refusal of changes that clash with another
 * workstation, bound text, transactional saves, delete checks, joined columns and master–detail
 * following.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/RowWriter.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QtTest>

namespace {

// Binds each placeholder and value pair from params, then returns what Statement::scalar yields on
// the main connection. This lets a test see what was really stored, with no record set in between.
QVariant scalar(TdtmPrincipal &db, const QString &sql, const RowValues &params = {})
{
    Statement q(db.orva(), sql);
    for (const auto &[placeholder, value] : params.items())
        q.bind(placeholder, value);
    return q.scalar();
}

// The record set must already be open, with open or openEmpty. Only Nome is set. The key is read
// after post because post is the step that fills it in.
qint64 insertSpecies(RecordSet &rs, const QString &name)
{
    rs.append();
    rs.setValue("Nome", name);
    rs.post();
    return rs.key().toLongLong();
}

} // namespace

class TestRecordSet : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    // Runs before every slot, so no test sees rows that another test left behind. cleanup releases
    // the database after each slot.
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    // The especie key is the highest stored key plus one, not a running counter. Deleting 3 leaves
    // a highest key of 2, so D gets 3 again. Deleting 2 leaves a highest key of 3, so E gets 4 and
    // the gap at 2 stays empty.
    void nextKeyIsHighestPlusOne()
    {
        // Emptying the table makes the first key 1, since an empty table has no highest key to add
        // one to.
        Statement(db->orva(), "DELETE FROM especie").exec();
        RecordSet rs(*db, "especie");
        rs.openEmpty();
        QCOMPARE(insertSpecies(rs, "A"), 1);
        QCOMPARE(insertSpecies(rs, "B"), 2);
        QCOMPARE(insertSpecies(rs, "C"), 3);

        Statement(db->orva(), "DELETE FROM especie WHERE Id_Especie = 3").exec();
        QCOMPARE(insertSpecies(rs, "D"), 3);  // the highest key is taken again
        Statement(db->orva(), "DELETE FROM especie WHERE Id_Especie = 2").exec();
        QCOMPARE(insertSpecies(rs, "E"), 4);  // a gap below it is not
    }

    void newRowTakesStatusDefaultsAndAuditStamps()
    {
        RecordSet users(*db, "usuario");
        // A condition that is never true opens the table's columns with no rows, ready for append.
        users.open("SELECT * FROM usuario WHERE 1 = 2");
        users.append();
        // The status fields already hold their defaults right after append, before any value is
        // set.
        QCOMPARE(users.value("Bloqueado").toString(), QString("NAO"));
        QCOMPARE(users.value("Inativo").toString(), QString("NAO"));
        QCOMPARE(users.value("Status_Registro").toString(), QString("ATIVO"));
        users.setValue("Nome", "NOVO USUÁRIO");
        users.setValue("Id_Unidade_Trabalho", 1);
        users.post();

        // After post the record set goes back to browsing, and the new row is part of it.
        QCOMPARE(users.state(), RecordSet::State::Browsing);
        QCOMPARE(users.rowCount(), 1);
        QCOMPARE(users.key().toLongLong(), 3);  // made by the server, after the seeded 1 and 2
        QCOMPARE(users.value("Inserido_Por").toLongLong(), 1);
        const QDateTime inserted = users.value("Inserido_Em").toDateTime();
        // The insert stamp holds whole seconds only. It must also lie within a minute of the
        // server's clock.
        QCOMPARE(inserted.time().msec(), 0);
        QVERIFY(qAbs(inserted.secsTo(ServerClock::now(db->orva()))) < 60);
        // An insert leaves the modification stamp empty. Only a later update fills it.
        QVERIFY(users.value("Modificado_Em").isNull());

        // A second workstation edits the same row. The update records that workstation's user (2)
        // and leaves both insert stamps exactly as they were.
        auto other = TestDatabase::anotherWorkstation("b");
        RecordSet again(*other, "usuario");
        again.open("SELECT * FROM usuario WHERE Id_Usuario = :id", {{":id", 3}});
        again.edit();
        again.setValue("Login", "NOVO");
        again.post();
        QCOMPARE(again.value("Modificado_Por").toLongLong(), 2);
        QVERIFY(again.value("Modificado_Em").toDateTime().isValid());
        QCOMPARE(again.value("Inserido_Em").toDateTime(), inserted);
        QCOMPARE(again.value("Inserido_Por").toLongLong(), 1);
    }

    // The stamp is the workstation's wall-clock time whatever the server's
    // time zone, is found by a filter on its day, and compares equal when the
    // row is updated again.
    void serverStampIsLocalTimeFoundByDayAndEditable()
    {
        RecordSet rs(*db, "especie");
        rs.openEmpty();
        const qint64 key = insertSpecies(rs, "AVE");
        const QDateTime stamp = rs.value("Inserido_Em").toDateTime();
        // The stamp is compared with the local date and time as Dialect::wallClock builds them. A
        // two-minute margin allows for a slow run.
        const QDateTime wallNow = Dialect::wallClock(QDate::currentDate(), QTime::currentTime());
        QVERIFY2(qAbs(stamp.secsTo(wallNow)) < 120, qPrintable(stamp.toString(Qt::ISODate)));

        const QDate day = stamp.date();
        RecordSet ofTheDay(*db, "especie");
        // A half-open range from the day's start up to the next day's start matches any time on
        // that day.
        ofTheDay.open("SELECT * FROM especie WHERE Inserido_Em >= :from AND Inserido_Em < :to",
                      {{":from", day.startOfDay()}, {":to", day.addDays(1).startOfDay()}});
        QVERIFY(ofTheDay.locate("Id_Especie", key));
        QCOMPARE(ofTheDay.value("Inserido_Em").toDateTime(), stamp);

        // Two posts in a row: the second must still match the row after the first one rewrote it.
        // The final SQL read confirms the second text is the one stored.
        for (const char *description : {"PRIMEIRA", "SEGUNDA"}) {
            ofTheDay.edit();
            ofTheDay.setValue("Descricao", description);
            ofTheDay.post();
        }
        QCOMPARE(scalar(*db, "SELECT Descricao FROM especie WHERE Id_Especie = :k", {{":k", key}}).toString(),
                 QString("SEGUNDA"));
    }

    void anUpdateNeverOverwritesAnotherWorkstationsChange()
    {
        auto other = TestDatabase::anotherWorkstation("b");
        // Two workstations open the same row. The other one saves first.
        RecordSet mine(*db, "especie"), theirs(*other, "especie");
        mine.open("SELECT * FROM especie WHERE Id_Especie = 1");
        theirs.open("SELECT * FROM especie WHERE Id_Especie = 1");

        theirs.edit();
        theirs.setValue("Nome", "CANINO");
        theirs.post();

        mine.edit();
        mine.setValue("Descricao", "CÃES");
        // Only Descricao changed here, yet the post is refused because the row no longer matches
        // what this set read. The set stays in editing and keeps the typed value, so the user's
        // input is not lost.
        QVERIFY_THROWS_EXCEPTION(ConcurrentChangeError, mine.post());
        QCOMPARE(mine.state(), RecordSet::State::Editing);
        QCOMPARE(mine.value("Descricao").toString(), QString("CÃES"));
        // The database still holds the other workstation's name, and nothing of this attempt.
        QCOMPARE(scalar(*db, "SELECT Nome FROM especie WHERE Id_Especie = 1").toString(), QString("CANINO"));
        QVERIFY(scalar(*db, "SELECT Descricao FROM especie WHERE Id_Especie = 1").isNull());

        // Cancelling and reopening loads the current row. The same change then goes through
        // without undoing the other workstation's Nome.
        mine.cancel();
        mine.reopen();
        mine.edit();
        mine.setValue("Descricao", "CÃES");
        mine.post();
        QCOMPARE(scalar(*db, "SELECT Nome FROM especie WHERE Id_Especie = 1").toString(), QString("CANINO"));

        // A row deleted meanwhile is not brought back either.
        theirs.reopen();
        theirs.deleteCurrent();
        mine.edit();
        mine.setValue("Nome", "VOLTOU");
        // The row is gone, so the post fails instead of inserting it again, and the count stays 0.
        QVERIFY_THROWS_EXCEPTION(ConcurrentChangeError, mine.post());
        QCOMPARE(scalar(*db, "SELECT count(*) FROM especie WHERE Id_Especie = 1").toInt(), 0);
        mine.cancel();
        // Deleting the already-deleted row is refused the same way.
        QVERIFY_THROWS_EXCEPTION(ConcurrentChangeError, mine.deleteCurrent());
    }

    // Each row pairs a name holding quotes, statement text, accents, a backslash or LIKE wildcards
    // with a prefix of that name to search by.
    void typedTextNeverChangesAStatement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("quote") << "D'ÁVILA" << "D'Á";
        QTest::newRow("statement") << "X'); DELETE FROM especie; --" << "X');";
        QTest::newRow("accents") << "JOÃO Ç ÑANDU" << "JOÃO Ç";
        QTest::newRow("backslash") << "A\\B'C\"D" << "A\\B";
        QTest::newRow("wildcards") << "100% A_B" << "100% A_";
    }

    void typedTextNeverChangesAStatement()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        RecordSet rs(*db, "especie");
        rs.openEmpty();
        const qint64 key = insertSpecies(rs, name);

        RecordSet found(*db, "especie");
        // The search text only travels as a bound value built by Dialect::prefixPattern. The
        // condition itself comes from the dialect's prefixMatch.
        found.open("SELECT * FROM especie WHERE " + db->dialect().prefixMatch("Nome", ":text"),
                   {{":text", Dialect::prefixPattern(prefix)}});
        QCOMPARE(found.rowCount(), 1);
        QCOMPARE(found.key().toLongLong(), key);
        QCOMPARE(found.value("Nome").toString(), name);
        // The two seeded species plus the new one make 3. This shows the statement-like name was
        // stored as text and never run.
        QCOMPARE(scalar(*db, "SELECT count(*) FROM especie").toInt(), 3);
    }

    void aMultiRowSaveIsAllOrNothing()
    {
        RecordSet first(*db, "especie"), second(*db, "especie");
        first.openEmpty();
        second.openEmpty();
        first.append();
        first.setValue("Nome", "PRIMEIRA");
        second.append();
        // The 101-character name makes the second post fail inside the shared transaction.
        second.setValue("Nome", QString(101, QChar('X')));  // longer than the column
        {
            // tx leaves scope without commit, so the first row's insert is undone along with the
            // failed one.
            Transaction tx(*db);
            first.post(tx);
            QVERIFY_THROWS_EXCEPTION(DbError, second.post(tx));
        }
        // Only the two seeded rows remain. The first set returns to inserting with no key, so the
        // same row can be posted again.
        QCOMPARE(scalar(*db, "SELECT count(*) FROM especie").toInt(), 2);
        QCOMPARE(first.state(), RecordSet::State::Inserting);
        QVERIFY(first.key().isNull());

        second.setValue("Nome", "SEGUNDA");
        // Both posts share one committed transaction this time. The keys are 3 and 4, because the
        // rolled-back attempt left no row whose key could raise the highest.
        Transaction tx(*db);
        first.post(tx);
        second.post(tx);
        tx.commit();
        QCOMPARE(scalar(*db, "SELECT count(*) FROM especie").toInt(), 4);
        QCOMPARE(first.key().toLongLong(), 3);
        QCOMPARE(second.key().toLongLong(), 4);
    }

    void anExplicitKeyMovesTheServerCounterPastIt()
    {
        {
            Transaction tx(*db);
            // RowWriter writes a row with an explicit key of 50 outside any RecordSet.
            RowWriter::insert(tx, tableDefinition("usuario"), {{"Id_Usuario", 50}, {"Nome", "IMPORTADO"}});
            tx.commit();
        }
        RecordSet users(*db, "usuario");
        users.openEmpty();
        users.append();
        users.setValue("Nome", "SEGUINTE");
        users.post();
        // The next key the server makes for usuario is 51, so it moved past the explicit 50.
        QCOMPARE(users.key().toLongLong(), 51);
    }

    void aReferencedRowIsNotDeleted()
    {
        Statement(db->orva(), "INSERT INTO medicamento (Id_Medicamento, Nome, Id_Unidade_Medida) "
                              "VALUES (1, 'AMOXICILINA', 2)").exec();
        // Each check names a referencing table, its column and the message shown when a row is in
        // use. Here medicamento refers to unit 2 through Id_Unidade_Medida.
        const QList<ReferenceCheck> checks = {{"medicamento", "Id_Unidade_Medida", "Em uso."}};
        RecordSet units(*db, "unidade_medida");
        units.open("SELECT * FROM unidade_medida ORDER BY Id_Unidade_Medida");

        units.locate("Id_Unidade_Medida", 2);
        // Deletion::refusal gives the message of the check that matches the current key, before
        // any delete is tried.
        QCOMPARE(Deletion::refusal(db->orva(), checks, units.key()), QString("Em uso."));
        try {
            // With the checks passed in, deleteCurrent throws RefusedError carrying that message
            // instead of deleting.
            units.deleteCurrent(checks);
            QFAIL("a exclusão devia ser recusada");
        } catch (const RefusedError &e) {
            QCOMPARE(e.message(), QString("Em uso."));
        }
        // The foreign key stands behind the check.
        QVERIFY_THROWS_EXCEPTION(DbError, units.deleteCurrent());
        QCOMPARE(scalar(*db, "SELECT count(*) FROM unidade_medida WHERE Id_Unidade_Medida = 2").toInt(), 1);

        units.locate("Id_Unidade_Medida", 1);
        // Unit 1 is not referenced, so it is deleted. It also leaves the record set, which then
        // holds 3 rows.
        units.deleteCurrent(checks);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM unidade_medida WHERE Id_Unidade_Medida = 1").toInt(), 0);
        QCOMPARE(units.rowCount(), 3);
    }

    void joinedColumnsAreShownButNeverWritten()
    {
        RecordSet users(*db, "usuario");
        // nome_perfil comes from the joined perfil table, not from usuario.
        users.open("SELECT u.*, p.Nome AS nome_perfil FROM usuario u JOIN perfil p ON p.Id_Perfil = u.Id_Perfil "
                   "WHERE u.Id_Usuario = 2");
        QCOMPARE(users.value("nome_perfil").toString(), QString("ATENDIMENTO"));
        users.edit();
        users.setValue("Login", "BALCAO");
        // The save writes only usuario's columns, so the joined one causes no error. It can still
        // be read after the post.
        users.post();
        QCOMPARE(scalar(*db, "SELECT Login FROM usuario WHERE Id_Usuario = 2").toString(), QString("BALCAO"));
        QCOMPARE(users.value("nome_perfil").toString(), QString("ATENDIMENTO"));
    }

    void aDetailFollowsItsMastersCurrentRow()
    {
        RecordSet units(*db, "unidade_trabalho"), users(*db, "usuario");
        units.open("SELECT * FROM unidade_trabalho ORDER BY Id_Unidade_Trabalho");
        // users reloads with :master bound to the current Id_Unidade_Trabalho of units. It follows
        // that row as units moves.
        users.followMaster(units, "Id_Unidade_Trabalho",
                           "SELECT * FROM usuario WHERE Id_Unidade_Trabalho = :master ORDER BY Id_Usuario");
        QCOMPARE(users.rowCount(), 2);
        units.next();
        // The next unit has no users, so the detail is empty.
        QCOMPARE(users.rowCount(), 0);
        units.append();
        // A master row being appended has no key yet, so no users match it.
        QCOMPARE(users.rowCount(), 0);
        units.cancel();
        units.first();
        // Going back to the first unit reloads its users, and the lowest Id_Usuario is ADMIN.
        QCOMPARE(users.value("Nome").toString(), QString("ADMIN"));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_record_set.moc"
