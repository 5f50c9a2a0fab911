// The loader's checks of a chosen archive, fed the sample service archive cut, changed and
// crafted. Each archive is either refused with a message to the operator before any command
// reaches the server, or unpacked whole with the original bytes; nothing is ever written
// outside the unpack folder.
#include "installer/MartorLoad.h"

#include "platform/db/FDPhysScript.h"
#include "platform/rtl/Zip.h"
#include "core/VelmSQLConnection.h"
#include "tests/common/fuzz.h"
#include "tests/common/makezip.h"
#include "forms/VelmMessage.h"
#include "tests/installer/installertest.h"

#include <QSet>

namespace {

const QString kAccepted = QStringLiteral("the archive was accepted");

class ArchiveFuzz : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        OverrideExeDir(ExeDir.path());   // in memory: unpacking makes every file durable
        IsPostgres = true;
        Script.Install("PG");
        Script.OnPattern(".").Fails(kAccepted);   // the first command after the checks ends the load
        Conn.Params()->SetText("DriverID=PG");
        InstallConnection = &Conn;
        QFile F(Archive("PGService.zip"));
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        Valid = F.readAll();
        TZipFile Z;
        Z.Open(Archive("PGService.zip"), zmRead);
        Z.ExtractAll(Sources.path());
        QDirIterator It(Sources.path(), QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            QFile S(It.next());
            ASSERT_TRUE(S.open(QIODevice::ReadOnly));
            Contents.insert(S.readAll());
        }
    }

    // The operator chooses Input and answers every question with Yes (the version) or OK.
    void Load(const QByteArray &Input)
    {
        ChooseFile(vlfuzz::WriteInput(Inputs, Input, QStringLiteral(".zip")));
        for (; Waiting < 2; ++Waiting)
            H.OnModal([this](TCustomForm *F) {
                --Waiting;
                auto *M = dynamic_cast<TMessageForm *>(F);
                ASSERT_NE(M, nullptr) << F->ClassName().toStdString();
                Messages << M->CurrentMess;
                TButton *B = M->ButtonOf(mbYes);
                F->SetModalResult(B && B->Visible() ? mrYes : mrOk);
            });
        Messages.clear();
        H.UnexpectedModal.clear();
        Script.ClearLog();
        bool Accepted = false;
        try {
            TMartorLoad L(0, ltInstall);
            L.IncarcaMartor();
            EXPECT_FALSE(L.m_OK) << "loaded without reaching the server";
        } catch (const Exception &E) {
            Accepted = E.Message.contains(kAccepted);
            if (!Accepted)
                throw;
        }
        for (const QString &Left : Tree(ExeDir.path()))
            EXPECT_TRUE(Left.startsWith("VL_VERSTRUCT")) << Left.toStdString();
        if (Accepted) {
            EXPECT_EQ(Script.Log().size(), 1) << Script.Log().join(" | ").toStdString();
            QDirIterator It(Unpack(), QDir::Files, QDirIterator::Subdirectories);
            while (It.hasNext()) {
                QFile F(It.next());
                ASSERT_TRUE(F.open(QIODevice::ReadOnly));
                EXPECT_TRUE(Contents.contains(F.readAll())) << "other bytes unpacked: " << It.filePath().toStdString();
            }
            return;
        }
        EXPECT_TRUE(Script.Log().isEmpty()) << Script.Log().join(" | ").toStdString();
        EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(' ').toStdString();
        // the operator was told: a refusal, or the question of the version and then what went wrong
        if (Messages.isEmpty() || Messages.last().startsWith(QLatin1String("Versiune arhiva")))
            ADD_FAILURE() << "refused without a message: " << Messages.join(" | ").toStdString();
        else
            throw Exception(Messages.join(u'|'));
    }
    QString Unpack() const { return ExeDir.path() + QStringLiteral("/VL_VERSTRUCT"); }

    // The sample archive's files with another header (none when Header is null) and, when DataList
    // is not null, another data list, as an archive.
    QByteArray ServiceWith(const QByteArray &Header, bool HeaderAsFolder = false, const QByteArray &DataList = {})
    {
        std::vector<ZipEntry> Entries;
        if (HeaderAsFolder)
            Entries.push_back({"___Info___.dat/", {}, true, true});
        else if (!Header.isNull())
            Entries.push_back({"___Info___.dat", Header});
        QDirIterator It(Sources.path(), QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString Name = QDir(Sources.path()).relativeFilePath(It.next());
            QFile F(It.filePath());
            EXPECT_TRUE(F.open(QIODevice::ReadOnly));
            if (Name == QLatin1String("hash_date.xml") && !DataList.isNull())
                Entries.push_back({Name.toUtf8(), DataList});
            else if (Name != QLatin1String("___Info___.dat"))
                Entries.push_back({Name.toUtf8(), F.readAll()});
        }
        const QString Path = Inputs.filePath(QStringLiteral("crafted.zip"));
        MakeZip(Path, Entries);
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::ReadOnly));
        return F.readAll();
    }

    QTemporaryDir ExeDir{vlfuzz::ScratchTemplate()}, Inputs{vlfuzz::ScratchTemplate()}, Sources{vlfuzz::ScratchTemplate()};
    TFDScript Script;
    TVelmSQLConnection Conn;
    QByteArray Valid;
    QSet<QByteArray> Contents;
    int Waiting = 0;   // message handlers given and not yet used
};

TEST_F(ArchiveFuzz, EveryArchiveIsRefusedWithAMessageOrUnpackedWhole)
{
    vlfuzz::TFuzz Fuzz("installer archive", 29061);
    const auto Reader = [&](const QByteArray &In) { Load(In); };
    // each load opens the file dialog and a message box or two, a tenth of a second under the
    // sanitizers: the zip reader's own fuzz test tries many more archives, and this one what the
    // loader adds on top of the reader
    Fuzz.Cuts(Valid, 0, 8, Reader);
    Fuzz.Changed(Valid, 16, Reader);

    Fuzz.Crafted(QByteArray(), "an empty file", Reader);
    const QByteArray Rest = "COMPATIBIL: 5\r\nTIP: SERVICE\r\nMOD: XML\r\n";
    for (const QByteArray &Version : {QByteArray("1e308"), QByteArray("-5"), QByteArray("5,12\0garbage", 13), QByteArray(100000, '9')})
        Fuzz.Crafted(ServiceWith("VERSIUNE: " + Version + "\r\n" + Rest), "the version " + Version.left(20).toStdString(), Reader);
    Fuzz.Crafted(ServiceWith(QByteArray(1 << 20, 'V')), "a header of one line of a megabyte", Reader);
    Fuzz.Crafted(ServiceWith({}, true), "a header that is a folder", Reader);
    Fuzz.Crafted(ServiceWith(QByteArray()), "no header", Reader);
}

// The data list, read whole before the load's first statement, cut and changed inside a sound
// archive: each is refused with a message naming the list, or its rows pass to the load.
TEST_F(ArchiveFuzz, EveryDataListIsRefusedWithAMessageOrPassedToTheLoad)
{
    const auto Source = [&](const QString &Name) {
        QFile F(Sources.filePath(Name));
        EXPECT_TRUE(F.open(QIODevice::ReadOnly));
        return F.readAll();
    };
    const QByteArray Header = Source(QStringLiteral("___Info___.dat")), List = Source(QStringLiteral("hash_date.xml"));
    vlfuzz::TFuzz Fuzz("installer data list", 40213);
    const auto Reader = [&](const QByteArray &In) {
        Contents.insert(In);   // passed to the load, it is unpacked as it is
        try {
            Load(ServiceWith(Header, false, In));
        } catch (const Exception &E) {
            EXPECT_TRUE(E.Message.contains(QLatin1String("hash_date.xml"))) << E.Message.toStdString();
            throw;
        }
    };
    // as few as show the reader's ways out: the XML reader's own fuzz test tries many more texts
    Fuzz.Cuts(List, 0, 4, Reader);
    Fuzz.Changed(List, 8, Reader, {}, "<>/ROW OBJ_NAME OBJ_LINECOUNT 0 9 -");
    Fuzz.Crafted(List + List, "the list twice over", Reader);
}

}  // namespace
