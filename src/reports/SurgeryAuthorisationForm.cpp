#include "reports/SurgeryAuthorisationForm.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "widgets/Messages.h"

#include <QFontMetricsF>
#include <optional>

namespace {

const QString notSpecified = QStringLiteral(" (Não especificado) ");
const QString authorisation = QStringLiteral(
    "Declaro que todas as informações prestadas acima são verdadeiras e autorizo a internação por 3 horas do "
    "animal identificado para que seja realizada a cirurgia de:");

// The appointment with what the form prints of it. Only the owner must be
// there (and active): an appointment booked by someone who is not a user, an
// animal without group, breed, species, size or coat, or an owner without
// address still prints, with those items empty or "(Não especificado)".
const QString appointmentSql = QStringLiteral(
    "select a.Id_Atendimento, a.Data_Hora_Atendimento, a.Id_Proprietario, b.Nome as nomeProprietario, "
    " b.Num_CPF_CNPJ, b.Num_CI, b.Telefone_Residencial, b.Telefone_Celular, b.Telefone_Recado, "
    " m.Id_Endereco as endereco, m.TIP_LOGR, m.NOM_LOGR, m.NUM_IMOV_LOGR, m.DES_CMPL_ENDR, m.NOM_BAIR, m.NUM_CEP, "
    " a.Id_Animal, c.Nome as nomeAnimal, h.Nome as nomeGrupo_Animal, j.Nome as nomeRaca, c.Data_Nascimento, "
    " i.Nome as nomeEspecie, c.Sexo, l.Descricao as nomePorte, p.Descricao as nomePelo, c.Sinais, c.Cor "
    " from atendimento a "
    " inner join proprietario b on (a.Id_Proprietario = b.Id_Proprietario) "
    " left join endereco m on (b.Id_Endereco = m.Id_Endereco) "
    " left join animal c on (a.Id_Animal = c.Id_Animal) "
    " left join grupo_Animal h on (c.Id_Grupo_Animal = h.Id_Grupo_Animal) "
    " left join especie i on (c.Id_Especie = i.Id_Especie) "
    " left join raca j on (c.Id_Raca = j.Id_Raca) "
    " left join porte l on (c.Id_Porte = l.Id_Porte) "
    " left join pelo p on (c.Id_Pelo = p.Id_Pelo) "
    " where a.Id_Atendimento = :appointment and b.Status_Registro = 'ATIVO'");

const QString proceduresSql = QStringLiteral(
    "select b.Nome, b.Descricao from procedimento a "
    " inner join tipo_Procedimento b on (a.Id_Tipo_Procedimento = b.Id_Tipo_Procedimento) "
    " where a.Id_Atendimento = :appointment order by a.Id_Procedimento");

std::optional<qint64> keyOf(const QVariant &appointmentKey)
{
    bool ok = false;
    const qint64 key = appointmentKey.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional(key) : std::nullopt;
}

QString text(const RowValues &row, const QString &column)
{
    return row.value(column).toString().trimmed();
}

// `prefix` and the value, when there is one.
QString ifPresent(const QString &prefix, const QString &value)
{
    return value.isEmpty() ? QString() : prefix + value;
}

// `caption` and the value, or the form's text for a value not given.
QString specified(const QString &caption, const QString &value, const QString &separator = {})
{
    return value.isEmpty() ? caption + notSpecified : caption + separator + value;
}

QString dateTimeText(const QVariant &value)
{
    const QDateTime stamp = value.toDateTime();
    if (!stamp.isValid())
        return {};
    return stamp.toString(stamp.time() == QTime(0, 0) ? "dd/MM/yyyy" : "dd/MM/yyyy HH:mm:ss");
}

QString dateText(const QVariant &value)
{
    const QDateTime stamp = value.toDateTime();
    return stamp.isValid() ? stamp.toString("dd/MM/yyyy") : QString();
}

QString ownerText(const RowValues &r)
{
    return text(r, "id_proprietario") + "-" + text(r, "nomeproprietario")
           + ifPresent(", CPF/CNPJ: ", text(r, "num_cpf_cnpj")) + ifPresent(" CI: ", text(r, "num_ci"));
}

QString addressText(const RowValues &r)
{
    if (r.value("endereco").isNull())
        return {};
    return text(r, "tip_logr") + " " + text(r, "nom_logr") + ", " + text(r, "num_imov_logr")
           + ifPresent(", ", text(r, "des_cmpl_endr")) + ifPresent(", CEP:", text(r, "num_cep"))
           + ifPresent(", Bairro:", text(r, "nom_bair"));
}

QString animalText(const RowValues &r)
{
    return text(r, "id_animal") + "-" + text(r, "nomeanimal") + " , Grupo:" + text(r, "nomegrupo_animal")
           + ", Raça:" + text(r, "nomeraca") + ", Data nasc.:" + dateText(r.value("data_nascimento"));
}

// The page's margins are 1 mm; the form keeps its items inside a frame that
// every printer reaches.
constexpr double inset = 9;
constexpr double bodySize = 10;
// The rule of underscores is one line across the form.
constexpr double ruleSize = 9;
constexpr double captionWidth = 30;
constexpr double answersWidth = 38;
constexpr double boxSide = 3;
constexpr double mmPerPoint = 25.4 / 72;
// Lines are measured a little short of their width, so that no device's
// rounding of the letters wraps them once more than counted.
constexpr double wrapSlack = 3;

double lineHeight(double fontSize)
{
    return fontSize * mmPerPoint * 1.25;
}

double wrappedHeight(const QString &text, double width, double fontSize, bool bold)
{
    return ReportGenerator::wrappedLines(text, width - wrapSlack, fontSize, bold).size() * lineHeight(fontSize);
}

// Stacks the items of one band from the top down, each as tall as its text
// wrapped at its width.
class BandFlow
{
public:
    BandFlow(double width, double top) : m_width(width - 2 * inset), m_y(top) {}

    // A text across the whole width.
    void paragraph(const QString &text, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false,
                   double fontSize = bodySize)
    {
        m_y += put(inset, m_width, text, alignment, bold, fontSize);
    }
    // A caption in bold with its text beside it.
    void captioned(const QString &caption, const QString &text)
    {
        const double captionHeight = put(inset, captionWidth, caption, Qt::AlignLeft, true, bodySize);
        m_y += std::max(captionHeight, put(inset + captionWidth, m_width - captionWidth, text));
    }
    // A question with a box for each answer at the right.
    void question(const QString &text)
    {
        const double height = put(inset, m_width - answersWidth, text);
        const double boxTop = m_y + (lineHeight(bodySize) - boxSide) / 2;
        double x = inset + m_width - answersWidth + 4;
        for (const QString &answer : {QStringLiteral("SIM"), QStringLiteral("Não")}) {
            ReportItem box;
            box.kind = ReportItem::Kind::Box;
            box.framed = true;
            box.rect = QRectF(x, boxTop, boxSide, boxSide);
            m_items << box;
            put(x + boxSide + 1.5, 10, answer);
            x += answersWidth / 2;
        }
        m_y += height + 0.8;
    }
    // A caption followed by a line to write on, to the right edge.
    void writingLine(const QString &caption, double indent)
    {
        const double width = textWidth(caption) + wrapSlack + 1;
        put(inset + indent, width, caption);
        m_y += lineHeight(bodySize);
        writeOn(inset + indent + width);
        m_y += 0.8;
    }
    // An empty line to write on, across the whole width.
    void blankLine()
    {
        m_y += lineHeight(bodySize) + 1;
        writeOn(inset);
    }
    void skip(double lines) { m_y += lines * lineHeight(bodySize); }

    ReportBand band() const
    {
        ReportBand band;
        band.height = m_y;
        band.items = m_items;
        return band;
    }

private:
    // Puts a text at the current height; returns the height it takes.
    double put(double left, double width, const QString &text, Qt::Alignment alignment = Qt::AlignLeft,
               bool bold = false, double fontSize = bodySize)
    {
        const double height = wrappedHeight(text, width, fontSize, bold);
        ReportItem item = ReportItem::label(QRectF(left, m_y, width, height), text, fontSize, bold,
                                            alignment | Qt::AlignTop);
        item.stretches = true;
        m_items << item;
        return height;
    }
    void writeOn(double left)
    {
        ReportItem rule = ReportItem::rule(m_y, 0);
        rule.rect = QRectF(left, m_y - 0.6, inset + m_width - left, 0);
        m_items << rule;
    }
    static double textWidth(const QString &text)
    {
        const QFontMetricsF metrics(reportFont(bodySize, false));
        return metrics.horizontalAdvance(text) * 25.4 / metrics.fontDpi();
    }

    QList<ReportItem> m_items;
    double m_width;
    double m_y;
};

struct Question {
    const char *text;
    bool asksWhich;
};

const Question questions[] = {
    {"O animal está sob algum tratamento?", true},
    {"O animal possui alguma doença crônica?", true},
    {"O animal tomou algum medicamento nos últimos 15 dias?", true},
    {"Se fêmea, data último cio: ____________data último parto_____________, presença de corrimento? ", false},
    {"O animal esteve ou está com infestação de pulgas e/ou carrapatos?", false},
    {"O animal está apático?", false},
    {"Está com apetite normal?", false},
    {"O animal vomitou ou teve diarréia nos últimos 10 dias?", false},
    {"O animal já foi anestesiado alguma vez? ", false},
    {"O animal já fez alguma cirurgia?", true},
};

const char *const consent[] = {
    "Declaro ainda que o animal está em jejum hídrico e alimentar, de acordo com as orientações recebidas.",
    "Estou ciente de que, por se tratar de um programa de castração em massa, não são oferecidas consultas nem "
    "exames pré-operatórios, mas apenas uma triagem clínica de alcance diagnóstico limitado, e que problemas de "
    "saúde não diagnosticados e/ou não relatados podem representar risco adicional ao procedimento cirúrgico.",
    "Estou ciente de que meu animal será submetido a anestesia geral e dos riscos inerentes a esta, assim como ao "
    "próprio procedimento cirúrgico. Portanto, autorizo o(a) veterinário(a) a adotar todos os procedimentos "
    "necessários caso haja alguma emergência.",
    "Estou ciente da obrigatoriedade da retirada do animal após alta médica e dos cuidados pós-operatórios "
    "(medicação, uso do colar elizabetano, limpeza da ferida), que serão de minha inteira responsabilidade. Caso "
    "não siga corretamente as determinações médico-veterinárias, serei unicamente o responsável pelas "
    "intercorrências que porventura vierem a acontecer.",
};

ReportBand heading(const ReportDefinition &report)
{
    const double w = report.usableWidth() - 2 * inset;
    ReportBand band;
    band.height = inset + 22;
    band.items = {
        ReportItem::field(QRectF(inset, inset, 50, 4),
                          [](const ReportContext &c) { return c.printedAt.toString("dd/MM/yyyy HH:mm:ss"); }),
        ReportItem::label(QRectF(inset + w - 50, inset, 50, 4), "Velzora", 8, false, Qt::AlignRight | Qt::AlignVCenter),
        ReportItem::label(QRectF(inset + w - 50, inset + 4, 50, 4), report.code, 8, false,
                          Qt::AlignRight | Qt::AlignVCenter),
        ReportItem::label(QRectF(inset, inset + 9, w, 6), report.title, 11, true, Qt::AlignCenter),
        ReportItem::label(QRectF(inset, inset + 15, w, 5), "Tezvomar - Tezvo", 9, false, Qt::AlignCenter),
    };
    return band;
}

// The owner and the animal, then the health questions.
ReportBand ownerAnimalAndQuestions(double width, const QList<SurgeryAuthorisationForm::DataLine> &lines)
{
    BandFlow flow(width, 1);
    for (const auto &line : lines)
        flow.captioned(line.caption, line.text);
    flow.paragraph(QString(100, '_'), Qt::AlignLeft, false, ruleSize);
    flow.skip(0.5);
    for (const Question &q : questions) {
        flow.question(QString::fromUtf8(q.text));
        if (q.asksWhich)
            flow.writingLine("QUAL? ", 5);
    }
    flow.writingLine("Observações relevantes:", 0);
    flow.blankLine();
    flow.skip(1);
    return flow.band();
}

// The procedures authorised, the consent and the signature.
ReportBand consentAndSignature(double width, const QString &declaration)
{
    BandFlow flow(width, 0);
    flow.paragraph(declaration, Qt::AlignJustify);
    for (const char *paragraph : consent) {
        flow.skip(1);
        flow.paragraph(QString::fromUtf8(paragraph), Qt::AlignJustify);
    }
    flow.skip(2);
    flow.paragraph("Marandiba,_____de_____________________________de_________", Qt::AlignHCenter);
    flow.skip(3);
    flow.paragraph(QString(49, '_'), Qt::AlignHCenter);
    flow.skip(1);
    flow.paragraph("Assinatura do proprietário ou responsável pelo animal", Qt::AlignHCenter);
    return flow.band();
}

ReportDefinition definition(const RowValues &appointment, const QString &declaration)
{
    ReportDefinition r;
    r.code = QStringLiteral("Rel:0053");
    r.title = QStringLiteral("CADASTRO E TERMO DE AUTORIZAÇÃO DE CASTRAÇÃO DE ANIMAIS");
    r.margins = QMarginsF(1, 1, 1, 1);
    r.serverTime = true;
    r.titleBand = heading(r);
    r.detail = ownerAnimalAndQuestions(r.usableWidth(), SurgeryAuthorisationForm::dataLines(appointment));
    r.summary = consentAndSignature(r.usableWidth(), declaration);
    // The frame's top edge on a continuation page, and its bottom edge on every page.
    r.pageHeader.height = inset;
    r.pageHeader.printsWhen = [](const ReportContext &c) { return c.page > 1; };
    r.pageFooter.height = inset;
    return r;
}

} // namespace

RowValues SurgeryAuthorisationForm::appointment(TdtmPrincipal &module, const QVariant &appointmentKey)
{
    const std::optional<qint64> key = keyOf(appointmentKey);
    if (!key)
        return {};
    ReportDefinition query;
    query.sql = appointmentSql;
    query.parameters = {{":appointment", *key}};
    RowValues row = ReportRunner::load(module, query).value(0);
    for (const QString &column : {QStringLiteral("data_hora_atendimento"), QStringLiteral("data_nascimento")}) {
        if (!row.value(column).isNull())
            row.set(column, module.dialect().readDateTime(row.value(column)));
    }
    return row;
}

QList<SurgeryAuthorisationForm::Procedure> SurgeryAuthorisationForm::procedures(TdtmPrincipal &module,
                                                                              const QVariant &appointmentKey)
{
    const std::optional<qint64> key = keyOf(appointmentKey);
    if (!key)
        return {};
    Statement q(module.orva(), proceduresSql);
    q.bind(":appointment", *key).exec();
    QList<Procedure> found;
    while (q.next())
        found.append({q.value(0).toString(), q.value(1).toString()});
    return found;
}

QList<SurgeryAuthorisationForm::DataLine> SurgeryAuthorisationForm::dataLines(const RowValues &r)
{
    const QString colour = text(r, "cor");
    return {
        {"Atendimento:",
         text(r, "id_atendimento") + " Data/hora do atendimento: " + dateTimeText(r.value("data_hora_atendimento"))},
        {"Prop.:", ownerText(r)},
        {{}, telephoneLine(text(r, "telefone_residencial"), text(r, "telefone_celular"), text(r, "telefone_recado"))},
        {"Endereço prop.:", addressText(r)},
        {"Animal:", animalText(r)},
        {{}, descriptionLine(r)},
        {{}, colour.isEmpty() ? QStringLiteral("Cor não informada.") : "Cor: " + colour},
    };
}

QString SurgeryAuthorisationForm::telephoneLine(const QString &home, const QString &mobile, const QString &message)
{
    QStringList numbers;
    for (const QString &number : {home, mobile, message}) {
        if (number.trimmed().length() > 10)
            numbers << number.trimmed();
    }
    return numbers.isEmpty() ? QStringLiteral("Tel.: NÃO INFORMADO.") : "Tel.:" + numbers.join(", ");
}

QString SurgeryAuthorisationForm::descriptionLine(const RowValues &r)
{
    return specified("Espécie:", text(r, "nomeespecie")) + specified(" , Sexo:", text(r, "sexo"))
           + specified(", Porte:", text(r, "nomeporte")) + specified(", Pelo:", text(r, "nomepelo"))
           + specified(", Sinais:", text(r, "sinais"), " ");
}

QString SurgeryAuthorisationForm::declaration(const QVariant &appointmentKey, const QList<Procedure> &procedures)
{
    if (appointmentKey.toString().trimmed().isEmpty())
        return authorisation + " ?????????????!";
    if (procedures.isEmpty())
        return QStringLiteral("Procedimento não expecificado!");
    if (procedures.size() == 1)
        return authorisation + procedures.first().name + "." + procedures.first().description;
    QString text = authorisation;
    for (const Procedure &p : procedures)
        text += ",( " + p.name + "." + p.description + ")";
    return text;
}

PageModel SurgeryAuthorisationForm::form(TdtmPrincipal &module, const QVariant &appointmentKey)
{
    const RowValues row = appointment(module, appointmentKey);
    if (row.isEmpty())
        return {};
    const QString authorised = declaration(appointmentKey, procedures(module, appointmentKey));
    return ReportRunner::layOut(module, definition(row, authorised), {row});
}

ReportPreview *SurgeryAuthorisationForm::preview(TdtmPrincipal &module, const QVariant &appointmentKey,
                                                 QWidget *parent)
{
    try {
        const PageModel model = form(module, appointmentKey);
        if (model.pageCount() == 0) {
            Messages::information(QStringLiteral("Registro não localizado."));
            return nullptr;
        }
        auto *shown = new ReportPreview(model, parent);
        shown->show();
        return shown;
    } catch (const DbError &e) {
        Messages::error(e.message());
        return nullptr;
    }
}
