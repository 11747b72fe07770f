#pragma once

#include "reports/PrescriptionReports.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QComboBox;
class QPlainTextEdit;
class RecordSet;
class ReportPreview;
class TdtmPrincipal;

// One text written for an animal's weight.
struct WeightText {
    QVariant key;
    double weight = 0;
    QString text;
};

// What the prescriptions tab of the appointment window does with the
// prepared texts: the "Peso:" list, putting the chosen weight's text or the
// standard text in front of the prescription being written, and printing the
// prescription as the window shows it.
class PrescriptionComposer : public QObject
{
    Q_OBJECT
public:
    // The tab's prescriptions (receituario), the text box bound to their
    // Descricao and its "Peso:" list.
    PrescriptionComposer(TdtmPrincipal &module, RecordSet &prescriptions, QPlainTextEdit *text, QComboBox *weights,
                         QObject *parent = nullptr);

    // Every weight text, active or not, in key order. Throws DbError.
    static QList<WeightText> weightTexts(TdtmPrincipal &module);
    // Fills the "Peso:" list, once: the first time the user enters it.
    void loadWeights();

    // "Inserir texto por peso." and "&Inserir texto padrão.": only while a
    // prescription is inserted or edited.
    bool insertWeightText();
    bool insertStandardText();

    // A prescription needs its appointment saved; false after telling the user.
    static bool mayCreateFor(const QVariant &appointmentKey);
    // The printout of what the window shows, in a preview of its own; nullptr
    // after telling the user why when it cannot be made.
    ReportPreview *print(const PrescriptionPrint &values, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mayInsert() const;
    void putInFront(const QString &text);

    TdtmPrincipal &m_module;
    RecordSet &m_prescriptions;
    QPointer<QPlainTextEdit> m_text;
    QPointer<QComboBox> m_weightList;
    QList<WeightText> m_weights;
    bool m_weightsLoaded = false;
};
