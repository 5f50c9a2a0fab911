#include "oratopg/VelmCtrl32ToolsOraToPG.h"

#include "oratopg/OraToPGTools.h"
#include "platform/rtl/Classes.h"

QString OracleSqlToPostgres(const QString &Sql, QString *Failure)
{
    QString result = Sql;
    TStringList lines;
    lines.SetText(Sql);
    TOracleToPostGre converter(nullptr);
    converter.SkemaOraMartor = QStringLiteral("MARTOR");
    if (converter.OracleToXmlByClipBoard(&lines, false)) {
        converter.XmlToPostgres();
        result = converter.FPGOutput->Text();
        if (Failure)
            Failure->clear();
    } else if (Failure) {
        *Failure = converter.Refusal.isEmpty() ? QStringLiteral("no answer of the parser program") : converter.Refusal;
    }
    return result;
}
