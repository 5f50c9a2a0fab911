#pragma once
// Files and folders for the installer's tests.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

// Writes Text into Dir/Rel, making the folders on the way.
inline void Put(const QString &Dir, const QString &Rel, const QByteArray &Text = "x")
{
    const QString Path = Dir + u'/' + Rel;
    QDir().mkpath(QFileInfo(Path).path());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly)) << Path.toStdString();
    F.write(Text);
}

// Every file and folder under Dir, relative, sorted; folders end in "/".
inline QStringList Tree(const QString &Dir)
{
    QStringList R;
    QDirIterator It(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        It.next();
        R << QDir(Dir).relativeFilePath(It.filePath()) + (It.fileInfo().isDir() && !It.fileInfo().isSymLink() ? "/" : "");
    }
    R.sort();
    return R;
}
