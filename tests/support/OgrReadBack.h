#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtDebug>

// A dBase table as a second independent reader, GDAL's ogrinfo, sees it.
// ogrinfo takes language driver 87 for ISO-8859-1, so characters that
// Windows-1252 places in 0x80-0x9F (the euro sign) read differently here.
struct OgrReadBack {
    struct Field {
        QString name;
        QString type;  // OGR's: String, Integer64, Real
        int width = 0;
        int precision = 0;
    };
    using Record = QMap<QString, QString>;  // a blank or null field is a null QString

    bool ok = false;
    qint64 featureCount = -1;
    QList<Field> fields;
    QList<Record> records;  // in file order; empty when only the summary was read

    QStringList fieldNames() const
    {
        QStringList names;
        for (const Field &f : fields)
            names << f.name;
        return names;
    }

    // The table's layout and records; with `summaryOnly`, its layout and
    // feature count alone (cheap on a large table).
    static OgrReadBack of(const QString &path, bool summaryOnly = false)
    {
        OgrReadBack table;
        QProcess reader;
        QStringList arguments{QStringLiteral("-ro"), QStringLiteral("-al")};
        if (summaryOnly)
            arguments << QStringLiteral("-so");
        reader.start(QStringLiteral("ogrinfo"), arguments << path);
        if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
            qWarning().noquote() << "ogrinfo:" << reader.errorString() << reader.readAllStandardError();
            return table;
        }
        const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
        static const QRegularExpression count(QStringLiteral("^Feature Count: (\\d+)$"));
        static const QRegularExpression field(QStringLiteral("^(\\w+): (\\w+) \\((\\d+)\\.(\\d+)\\)$"));
        static const QRegularExpression feature(QStringLiteral("^OGRFeature\\(.*\\):\\d+$"));
        static const QRegularExpression value(QStringLiteral("^  (\\w+) \\(\\w+\\) = (.*)$"));
        for (const QString &line : lines) {
            QRegularExpressionMatch m;
            if ((m = count.match(line)).hasMatch()) {
                table.featureCount = m.captured(1).toLongLong();
            } else if ((m = field.match(line)).hasMatch()) {
                table.fields.append({m.captured(1), m.captured(2), m.captured(3).toInt(), m.captured(4).toInt()});
            } else if (feature.match(line).hasMatch()) {
                table.records.append(Record());
            } else if ((m = value.match(line)).hasMatch() && !table.records.isEmpty()) {
                const QString text = m.captured(2);
                table.records.last()[m.captured(1)] = text == QLatin1String("(null)") ? QString() : text;
            }
        }
        table.ok = table.featureCount >= 0;
        return table;
    }
};
