// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Where settings, snapshots, recordings and the translation are looked for:
// a build folder, an installed program and a program folder that cannot be
// written, each with and without a config.ini next to the program, under a
// temporary home.
#include "support/ReadOnlyFolder.h"
#include "support/ScopedUserHome.h"
#include "view/AppLocations.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Installed has a share/stagora folder next to its bin folder, BuildFolder has none, and ReadOnly
// is a folder that refuses writes.
enum class Layout { BuildFolder, Installed, ReadOnly };

// A program folder of the given kind, with or without a config.ini in it.
class ProgramFolder
{
public:
    // Path() stays empty if the read-only folder could not be made, so callers have to check it
    // before use and skip the test.
    ProgramFolder(Layout eLayout, bool bConfig)
    {
        if (eLayout == Layout::ReadOnly) {
            m_pReadOnly =
                std::make_unique<ReadOnlyFolder>(bConfig ? QStringList {QStringLiteral("config.ini")} : QStringList());
            m_strPath = m_pReadOnly->Path();
            return;
        }
        m_strPath = m_dir.filePath(eLayout == Layout::Installed ? QStringLiteral("usr/bin") : QStringLiteral("build"));
        QDir().mkpath(m_strPath);
        // Apart from the path itself, this folder is all that distinguishes an installed program
        // from a build folder here.
        if (eLayout == Layout::Installed)
            QDir().mkpath(m_dir.filePath(QStringLiteral("usr/share/stagora")));
        if (bConfig) {
            // The file stays empty: its presence is what the rows are about, not its content.
            QFile file(m_strPath + QStringLiteral("/config.ini"));
            file.open(QIODevice::WriteOnly);
        }
    }
    // Empty when a read-only folder cannot be had here.
    QString Path() const { return m_strPath; }
    QString Why() const { return m_pReadOnly ? m_pReadOnly->ErrorText() : QString(); }
    // The ".." is resolved in the text of the path, so <dir>/usr/bin gives <dir>/usr.
    QString Prefix() const { return QDir::cleanPath(m_strPath + QStringLiteral("/..")); }

private:
    // Deletes its folder together with this object, so a ProgramFolder has to live as long as its
    // paths are used.
    QTemporaryDir m_dir;
    // Null for the two writable layouts, which use m_dir instead.
    std::unique_ptr<ReadOnlyFolder> m_pReadOnly;
    QString m_strPath;
};

// "<program>", "<home>" and "<prefix>" in an expected path.
QString Expand(QString str, const ProgramFolder& program, const ScopedUserHome& home)
{
    // str is a copy, so replacing in place leaves the row's text alone. A path without
    // placeholders, such as /srv/talks/Record/, comes back unchanged.
    return str.replace(QLatin1String("<program>"), program.Path())
        .replace(QLatin1String("<prefix>"), program.Prefix())
        .replace(QLatin1String("<home>"), home.Path());
}

} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template and that
// must be done at global scope.
Q_DECLARE_METATYPE(Layout)

class TestAppLocations : public QObject
{
    Q_OBJECT

private slots:
    void configFile_data();
    void configFile();
    void userConfigIsCreatedByTheFirstWrite();
    void saveFolders_data();
    void saveFolders();
    void picturesFolderFromTheUserDirs();
    void translationFolders_data();
    void translationFolders();
};

// A config.ini next to the program wins in every layout. Without one, a build folder still names
// its own path, while an installed or read-only program falls back to the user's configuration
// folder.
void TestAppLocations::configFile_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("config");
    QTest::addColumn<QString>("xdgConfigHome"); // relative to the home folder; empty: not set
    QTest::addColumn<QString>("expected");
    QTest::newRow("build folder, no config.ini yet: as always")
        << Layout::BuildFolder << false << QString() << "<program>/config.ini";
    QTest::newRow("build folder with config.ini") << Layout::BuildFolder << true << QString() << "<program>/config.ini";
    QTest::newRow("installed: the user's")
        << Layout::Installed << false << QString() << "<home>/.config/Stagora/config.ini";
    QTest::newRow("installed, XDG_CONFIG_HOME set") << Layout::Installed << false << "elsewhere/conf"
                                                    << "<home>/elsewhere/conf/Stagora/config.ini";
    QTest::newRow("installed with a portable config.ini")
        << Layout::Installed << true << QString() << "<program>/config.ini";
    QTest::newRow("read-only folder, no config.ini")
        << Layout::ReadOnly << false << QString() << "<home>/.config/Stagora/config.ini";
    // Being unable to write the file does not rule it out for the settings. The save folders treat
    // the same layout differently, see saveFolders_data.
    QTest::newRow("read-only folder with config.ini")
        << Layout::ReadOnly << true << QString() << "<program>/config.ini";
}

void TestAppLocations::configFile()
{
    QFETCH(Layout, layout);
    QFETCH(bool, config);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expected);
    // Created before AppLocations is asked for anything, so that the lookups see the temporary
    // home and not the real one.
    ScopedUserHome home;
    // Rows can only give a path relative to the home folder, because the temporary home does not
    // exist yet when the data is built.
    if (!xdgConfigHome.isEmpty())
        home.Set("XDG_CONFIG_HOME", home.FilePath(xdgConfigHome));
    const ProgramFolder program(layout, config);
    // Where a read-only folder cannot be had, the row is skipped with the reason; that says
    // nothing about AppLocations.
    if (program.Path().isEmpty())
        QSKIP(qPrintable(program.Why()));
    QCOMPARE(AppLocations(program.Path()).ConfigFile(), Expand(expected, program, home));
}

// QSettings makes the missing folders of the user's config.ini.
void TestAppLocations::userConfigIsCreatedByTheFirstWrite()
{
    ScopedUserHome home;
    const ProgramFolder program(Layout::Installed, false);
    const QString strFile = AppLocations(program.Path()).ConfigFile();
    // Asking for the path must not create anything; the folders may appear only with the write
    // below.
    QVERIFY(!QDir(home.FilePath(QStringLiteral(".config"))).exists());
    {
        QSettings settings(strFile, QSettings::IniFormat);
        // No file exists yet, so the default of 2 comes back. The value written next is 3, so that
        // the two cannot be confused.
        QCOMPARE(settings.value(QStringLiteral("Setting/FPS"), 2).toInt(), 2);
        settings.setValue(QStringLiteral("Setting/FPS"), 3);
        // Forces the write now, so that status() can report a failure to create the folders or the
        // file.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    QVERIFY(QFile::exists(home.FilePath(QStringLiteral(".config/Stagora/config.ini"))));
    QCOMPARE(QSettings(strFile, QSettings::IniFormat).value(QStringLiteral("Setting/FPS")).toInt(), 3);
    // The program folder of an installed copy must stay empty, with no stray config.ini left in
    // it.
    QVERIFY(QDir(program.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A chosen folder always wins and gets Screenshot/ and Record/ below it. Without one, files go to
// the program folder only if it is writable and is either a build folder or has a config.ini;
// otherwise they go to the user's pictures and videos.
void TestAppLocations::saveFolders_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("config");
    QTest::addColumn<QString>("savePath");
    QTest::addColumn<QString>("snapshots");
    QTest::addColumn<QString>("recordings");
    QTest::newRow("build folder: as always") << Layout::BuildFolder << false << QString() << "<program>/Screenshot/"
                                             << "<program>/Record/";
    QTest::newRow("build folder, folder chosen") << Layout::BuildFolder << false << "/srv/talks"
                                                 << "/srv/talks/Screenshot/"
                                                 << "/srv/talks/Record/";
    QTest::newRow("installed: the user's pictures and videos")
        << Layout::Installed << false << QString() << "<home>/Pictures/Stagora/"
        << "<home>/Videos/Stagora/";
    QTest::newRow("installed, folder chosen") << Layout::Installed << false << "/srv/talks"
                                              << "/srv/talks/Screenshot/"
                                              << "/srv/talks/Record/";
    QTest::newRow("portable copy in a writable folder")
        << Layout::Installed << true << QString() << "<program>/Screenshot/"
        << "<program>/Record/";
    QTest::newRow("read-only folder") << Layout::ReadOnly << false << QString() << "<home>/Pictures/Stagora/"
                                      << "<home>/Videos/Stagora/";
    // Here the settings come from the program folder but the files go to the home folder, since
    // nothing could be saved beside the program.
    QTest::newRow("read-only folder with config.ini")
        << Layout::ReadOnly << true << QString() << "<home>/Pictures/Stagora/"
        << "<home>/Videos/Stagora/";
    QTest::newRow("read-only folder, folder chosen") << Layout::ReadOnly << true << "/srv/talks"
                                                     << "/srv/talks/Screenshot/"
                                                     << "/srv/talks/Record/";
}

void TestAppLocations::saveFolders()
{
    QFETCH(Layout, layout);
    QFETCH(bool, config);
    QFETCH(QString, savePath);
    QFETCH(QString, snapshots);
    QFETCH(QString, recordings);
    ScopedUserHome home;
    const ProgramFolder program(layout, config);
    if (program.Path().isEmpty())
        QSKIP(qPrintable(program.Why()));
    const AppLocations locations(program.Path());
    QCOMPARE(locations.SnapshotFolder(savePath), Expand(snapshots, program, home));
    QCOMPARE(locations.RecordingFolder(savePath), Expand(recordings, program, home));
    // SavesInProgramFolder is not given the chosen folder, so its answer can be compared only in
    // rows that choose none.
    if (savePath.isEmpty())
        QCOMPARE(locations.SavesInProgramFolder(), snapshots.startsWith(QLatin1String("<program>")));
}

// The pictures folder is the one the desktop names, not a fixed ~/Pictures.
void TestAppLocations::picturesFolderFromTheUserDirs()
{
    ScopedUserHome home;
    // The temporary home starts without a .config folder, and opening a file for writing does not
    // create one.
    QVERIFY(QDir().mkpath(home.FilePath(QStringLiteral(".config"))));
    QFile dirs(home.FilePath(QStringLiteral(".config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // Names other than Pictures and Videos, so that a fixed folder name could not pass.
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    // Closing flushes the text to disk before the locations are looked up; until then the file
    // could still read as empty.
    dirs.close();
    const ProgramFolder program(Layout::Installed, false);
    const AppLocations locations(program.Path());
    QCOMPARE(locations.SnapshotFolder(QString()), home.FilePath(QStringLiteral("Bilder/Stagora/")));
    QCOMPARE(locations.RecordingFolder(QString()), home.FilePath(QStringLiteral("Filme/Stagora/")));
}

void TestAppLocations::translationFolders_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QStringList>("expected"); // after the working folder
    QTest::newRow("build folder") << Layout::BuildFolder << QStringList {"<program>"};
    QTest::newRow("installed") << Layout::Installed << QStringList {"<program>", "<prefix>/share/stagora/translations"};
}

void TestAppLocations::translationFolders()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, expected);
    ScopedUserHome home;
    const ProgramFolder program(layout, false);
    // The working folder is read when the test runs and always comes first. The lists are compared
    // in order, so the precedence of the folders is checked too.
    QStringList lstExpected {QDir::currentPath()};
    for (const QString& str : expected)
        lstExpected << Expand(str, program, home);
    QCOMPARE(AppLocations(program.Path()).TranslationFolders(), lstExpected);
}

// Written out instead of using a QTest macro so that the mount namespace can be prepared before
// the application object exists.
int main(int argc, char* argv[])
{
    ReadOnlyFolder::PrepareMountNamespace();
    QCoreApplication app(argc, argv);
    TestAppLocations test;
    // The result is zero only if no test failed, and it becomes the exit code that a test runner
    // looks at.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_applocations.moc"
