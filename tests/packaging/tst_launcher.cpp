/*
 * Checks that two copies of the launcher started at the same moment in a fresh home both run the
 * program and leave exactly one database file. The launcher, the tessival-db tool and a small
 * shell script named tessival are put together in one temporary bin directory. Each of eight
 * rounds uses a new home and starts two launchers before waiting on either. The round then checks
 * three things: the script ran twice, home/Tessival holds only ortiwen.gdb, and the file's POST
 * table exports to 201 lines.
 */
#include "tools/DbTool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The menu's launcher: two starts at once at first use both reach the program, over one
// whole database file.
class tst_Launcher : public QObject
{
    Q_OBJECT
private slots:
    void twoStartsAtFirstUse();
};

void tst_Launcher::twoStartsAtFirstUse()
{
    // QFINDTESTDATA yields an empty string when the launcher is not found; a missing launcher or
    // tool skips the test instead of failing it.
    const QString launcher = QFINDTESTDATA("../../packaging/tessival-start");
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tessival-db");
    if (launcher.isEmpty() || !QFile::exists(tool))
        QSKIP("the launcher or tessival-db is not at hand");
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QFile::Permissions exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QVERIFY(QFile::copy(launcher, bin + QStringLiteral("/tessival-start")));
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/tessival-start"), exec));
    // The tool is linked, not copied, so bin always points at the built binary one directory above
    // the test.
    QVERIFY(QFile::link(tool, bin + QStringLiteral("/tessival-db")));
    // The program stands in as a note of where it was started.
    {
        QFile program(bin + QStringLiteral("/tessival"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // Each run appends one line, its working directory, to $HOME/started, so the number of
        // newlines there is the number of starts.
        program.write("#!/bin/sh\necho \"$PWD\" >> \"$HOME/started\"\n");
    }
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/tessival"), exec));

    // Every round gets its own home, so each one is a first use and the race is tried eight times.
    for (int round = 0; round < 8; ++round) {
        const QString home = dir.filePath(QStringLiteral("home%1").arg(round));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        QProcess starts[2];
        // Both processes are started before either is waited on, so they run at the same time.
        for (QProcess &p : starts) {
            p.setProcessEnvironment(env);
            p.start(bin + QStringLiteral("/tessival-start"), {});
        }
        for (QProcess &p : starts) {
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                p.readAllStandardError().constData());
        }
        QFile started(home + QStringLiteral("/started"));
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(started.readAll().count('\n'), 2);
        const QString folder = home + QStringLiteral("/Tessival");
        // Hidden files count too: anything left beside the database fails the round.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("ortiwen.gdb") });
        QCOMPARE(DbTool::exportCsv(folder + QStringLiteral("/ortiwen.gdb"), QStringLiteral("POST"))
                     .count('\n'),
            201);
    }
}

QTEST_GUILESS_MAIN(tst_Launcher)
#include "tst_launcher.moc"
