/*
 * Supplies the upper-case Portuguese word lists the demo draws names and titles from. Each list is
 * held as one UTF-8 string and split on '|' into a fresh list on every call. It also turns names
 * into plain lower-case letters for e-mail addresses.
 */
#include "schema/DemoNames.h"

QStringList DemoNames::words(const char *list)
{
    // Read as UTF-8 so accented letters survive; an empty string gives a list holding one empty
    // word.
    return QString::fromUtf8(list).split('|');
}

QString DemoNames::plain(const QString &text)
{
    QString out;
    // Decomposition splits each accented letter into its base letter and a combining mark, and
    // only ASCII letters are kept. So "CONCEIÇÃO" gives "conceicao", and spaces, dots and digits
    // disappear.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetter() && c.unicode() < 128)
            out += c.toLower();
    }
    return out;
}

QStringList DemoNames::womenFirstNames()
{
    return words("MARIA|ANA|FRANCISCA|ANTÔNIA|ADRIANA|JULIANA|MÁRCIA|FERNANDA|PATRÍCIA|ALINE|SANDRA|CAMILA|LÚCIA|"
                 "BEATRIZ|HELENA|CECÍLIA|TEREZA|RAQUEL|SIMONE|VÂNIA|LETÍCIA|LARISSA|GABRIELA|JOSEFA|CONCEIÇÃO|"
                 "APARECIDA|IOLANDA|ROSÂNGELA|DÉBORA|ÉRICA");
}

QStringList DemoNames::menFirstNames()
{
    return words("JOSÉ|JOÃO|ANTÔNIO|FRANCISCO|CARLOS|PAULO|PEDRO|LUCAS|LUIZ|MARCOS|GABRIEL|RAFAEL|DANIEL|MARCELO|"
                 "BRUNO|EDUARDO|FELIPE|RAIMUNDO|RODRIGO|SEBASTIÃO|JOAQUIM|BENEDITO|GERALDO|OTÁVIO|VINÍCIUS|TIAGO|"
                 "ANDRÉ|SÉRGIO|FÁBIO|CÍCERO");
}

QStringList DemoNames::surnames()
{
    return words("SILVA|SANTOS|OLIVEIRA|SOUZA|RODRIGUES|FERREIRA|ALVES|PEREIRA|LIMA|GOMES|COSTA|RIBEIRO|MARTINS|"
                 "CARVALHO|ALMEIDA|LOPES|SOARES|FERNANDES|VIEIRA|BARBOSA|ROCHA|DIAS|NASCIMENTO|ANDRADE|MOREIRA|"
                 "NUNES|MARQUES|MACHADO|MENDES|FREITAS|CARDOSO|RAMOS|GONÇALVES|SANTANA|TEIXEIRA|ARAÚJO|CAVALCANTI|"
                 "BRANDÃO|CONCEIÇÃO|PRADO");
}

QStringList DemoNames::womenTitles()
{
    return words("PROFESSORA|DOUTORA|DONA|IRMÃ|VEREADORA|ENFERMEIRA");
}

QStringList DemoNames::menTitles()
{
    return words("PROFESSOR|DOUTOR|PADRE|CORONEL|VEREADOR|MAESTRO|ENGENHEIRO");
}
