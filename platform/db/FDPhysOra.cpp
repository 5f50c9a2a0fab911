// The Oracle driver: the client library is loaded when a connection opens. Only the loading is
// built; a machine without the library gets a clear error naming what was looked for.
#include "platform/db/FDPhys.h"

#include <dlfcn.h>

namespace {

// Tried in this order: the unversioned name first, then the versions from newest to oldest.
const char *const kLibraries[] = {"libclntsh.so", "libclntsh.so.23.1", "libclntsh.so.21.1", "libclntsh.so.19.1",
                                  "libclntsh.so.18.1", "libclntsh.so.12.1", "libclntsh.so.11.1"};

class OraConnection : public IFDPhysConnection {
public:
    ~OraConnection() override { Close(); }

    void Open(const QHash<QString, QString> &) override
    {
        QStringList tried;
        QString lastError;
        for (const char *lib : kLibraries) {
            tried << QString::fromLatin1(lib);
            // RTLD_NOW resolves the library's functions here, so one with unresolved symbols fails
            // now and the next name is tried. RTLD_LOCAL keeps its symbols from serving libraries
            // loaded later.
            if (void *h = dlopen(lib, RTLD_NOW | RTLD_LOCAL)) {
                FLib = h;
                break;
            }
            // dlerror reports the latest failure and forgets it once read, so it is taken right
            // after the failed dlopen. The exception below therefore carries the reason for the
            // last name tried.
            lastError = QString::fromLocal8Bit(dlerror());
        }
        if (!FLib)
            throw EFDException(QStringLiteral("[FireDAC][Phys][Ora] Cannot load the Oracle client library "
                                              "[%1] (also looked for %2): %3")
                                   .arg(tried.first(), tried.mid(1).join(QStringLiteral(", ")), lastError));
        // Releases the handle before the throw, so FLib is null again and another Open starts its
        // search afresh.
        Close();
        throw EFDException(QStringLiteral("[FireDAC][Phys][Ora] The Oracle client library was found, but this "
                                          "program has no Oracle driver built on it"));
    }
    void Close() override
    {
        if (FLib)
            dlclose(FLib);
        FLib = nullptr;
    }
    bool Connected() const override { return false; }
    std::unique_ptr<TFDPhysResult> Execute(const QString &, const TParams *) override { notOpen(); }
    void StartTransaction() override { notOpen(); }
    void Commit() override { notOpen(); }
    void Rollback() override { notOpen(); }
    bool InTransaction() const override { return false; }
    TFDProcInfo DescribeProc(const QString &) override { notOpen(); }
    std::unique_ptr<TFDPhysResult> ExecProc(const TFDProcInfo &, TParams &, bool) override { notOpen(); }

private:
    // [[noreturn]] lets the methods that have a result type call this in place of a return
    // statement.
    [[noreturn]] static void notOpen()
    {
        throw EFDException(QStringLiteral("[FireDAC][Phys][Ora] Connection is not open"));
    }
    void *FLib = nullptr;
};

}  // namespace

std::unique_ptr<IFDPhysConnection> FDCreateOraConnection() { return std::make_unique<OraConnection>(); }
