/*
 * Reads a dBase table back through an outside reader: python3 runs the script named by DBF_READER
 * on the table's path. The script's JSON output is copied into the code page, the field layout and
 * the records, and `ok` is set only after all of it has been read. Each record is keyed by field
 * name, so a test can check values without counting columns.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QtDebug>

// A dBase table as an independent reader (python3-dbf, through the script
// named by DBF_READER) sees it.
struct DbfReadBack {
    struct Field {
        QString name;
        QString type;
        int length = 0;
        int decimals = 0;
    };
    using Record = QMap<QString, QJsonValue>;

    bool ok = false;
    QString codePage;
    QList<Field> fields;
    QList<Record> records;  // by field name, in file order

    QStringList fieldNames() const
    {
        QStringList names;
        for (const Field &f : fields)
            names << f.name;
        return names;
    }

    // Waits up to 60 s. On a timeout or a nonzero exit, it logs the reader's stderr and returns an
    // object with `ok` false and nothing filled in.
    static DbfReadBack of(const QString &path)
    {
        DbfReadBack table;
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DBF_READER), path});
        if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
            qWarning().noquote() << reader.readAllStandardError();
            return table;
        }
        const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        table.codePage = read["codepage"].toString();
        for (const QJsonValue &field : read["fields"].toArray()) {
            const QJsonArray f = field.toArray();
            // Each field arrives as a four-item array: name, type, length and decimals.
            table.fields.append({f[0].toString(), f[1].toString(), f[2].toInt(), f[3].toInt()});
        }
        // Record values are matched to fields by position. For example, fields [["NAME","C",10,0]]
        // and a record ["Rex"] give {"NAME": "Rex"}. If two fields share a name, the later value
        // is the one kept.
        for (const QJsonValue &values : read["records"].toArray()) {
            Record record;
            for (int i = 0; i < table.fields.size(); ++i)
                record[table.fields[i].name] = values.toArray()[i];
            table.records.append(record);
        }
        table.ok = true;
        return table;
    }
};
