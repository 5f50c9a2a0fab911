#include "tests/installer/archives.h"

#include "platform/db/FDPhysScript.h"
#include "platform/rtl/Files.h"

void ScriptOraPackage(TFDScript &Script, const QString &Schema, int Ok)
{
    const QString Pkg = Schema + ".INCARCARE_STRUCT.";
    Script.On(Pkg + "INCARCA_XML").Describes({{"P_NAME", ptInput, ftWideString, 0}, {"P_XML", ptInput, ftWideMemo, 0}});
    Script.On(Pkg + "DATE_INCARCATE_OK").Describes({{"P_OK", ptOutput, ftFMTBcd, 0}}).SetsParam(0, Ok);
    Script.OnPattern("DATE_OLDH").Returns({"NAME"}, {{"TARA"}, {"JUDET"}, {"NOFILE"}});
}

QStringList OraInstallTranscript(const QString &Unpacked, bool Complete, bool Package)
{
    const auto File = [&](const QString &Name) { return ReadTextFile(Unpacked + '/' + Name); };
    const auto Call = [&](const QString &Table, const QString &Name) {
        return "CALL ZURIZORIV.INCARCARE_STRUCT.INCARCA_XML('" + Table + "', '" + File(Name) + "')";
    };
    QStringList T = {"SET ROLE DBA"};
    if (Package)
        T << File("INCARCARE_STRUCT.PLS").insert(26, "ZURIZORIV.") << File("INCARCARE_STRUCT.PLB").insert(31, "ZURIZORIV.");
    T << QStringList{"BEGIN ZURIZORIV.INCARCARE_STRUCT.INCEPE_INCARCARE; END;",
                     Call("OBJECTS_DDL", "objects.xml"),
                     Call("DATE_HASH", "hash_date.xml"),
                     "BEGIN ZURIZORIV.INCARCARE_STRUCT.STERGE_TABELE; END;",
                     "BEGIN ZURIZORIV.INCARCARE_STRUCT.CREARE_TABELE; END;",
                     "BEGIN ZURIZORIV.INCARCARE_STRUCT.GOLESTE_TABELE; END;",
                     "SELECT DN.NAME FROM ZURIZORIV.DATE_HASH DN LEFT JOIN ZURIZORIV.DATE_OLDH D ON DN.NAME = D.NAME "
                     "AND DN.HASHVAL = D.HASHVAL WHERE D.NAME IS NULL",
                     Call("TARA", "Date/TARA.xml"),
                     Call("JUDET", "Date/JUDET.xml"),
                     "BEGIN ZURIZORIV.INCARCARE_STRUCT.TERMINA_INCARCARE; END;",
                     "CALL ZURIZORIV.INCARCARE_STRUCT.DATE_INCARCATE_OK()"};
    if (Complete)
        T << "BEGIN ZURIZORIV.INCARCARE_STRUCT.INSTAL_ZURIZORIV; END;";
    return T;
}
