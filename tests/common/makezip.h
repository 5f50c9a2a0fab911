#pragma once
// Archives made with libzip itself, for the zip reader's tests.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>
#include <zip.h>

struct ZipEntry {
    QByteArray Name, Data;
    bool Deflate = true;
    bool Dir = false;
    bool Link = false;
};

// Builds an archive with libzip itself.
inline void MakeZip(const QString &Path, const std::vector<ZipEntry> &Entries)
{
    int Err = 0;
    zip_t *Z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
    ASSERT_TRUE(Z) << Err;
    for (const ZipEntry &E : Entries) {
        zip_int64_t I;
        if (E.Dir) {
            I = zip_dir_add(Z, E.Name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *Src = zip_source_buffer(Z, E.Data.constData(), zip_uint64_t(E.Data.size()), 0);
            I = zip_file_add(Z, E.Name.constData(), Src, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(I, 0) << zip_strerror(Z);
            zip_set_file_compression(Z, zip_uint64_t(I), E.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        ASSERT_GE(I, 0) << zip_strerror(Z);
        if (E.Link)
            zip_file_set_external_attributes(Z, zip_uint64_t(I), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(Z), 0);
}
