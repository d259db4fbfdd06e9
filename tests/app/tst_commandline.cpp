// SPDX-License-Identifier: MIT
// The command line: the program's own options, Qt's left for Qt, and what is refused.
#include "app/commandline.h"

#include <QTest>

#include <cstdio>
#include <vector>

using CommandLine::Action;

// Checks how a command line becomes a request and what is then done with it. Two tests are driven
// by tables: one compares the fields CommandLine::read() fills in, the other passes its result to
// CommandLine::answer() and compares the exit status and the text on two streams. The last test
// runs handOver() on a real argc and argv and looks at the words left there and at the
// environment. Action is declared a metatype so that it can be a column of the first table.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: a _data slot fills the table, then the test of that name
    // runs once for each row.
    void read_data();
    void read();
    void answer_data();
    void answer();
    void handOverMovesThePlatformAndTheDisplayToTheEnvironment();
};

void TestCommandLine::read_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<Action>("action");
    // For a refusal: words its problem must hold.
    QTest::addColumn<QString>("problem");
    // "-" where the option is not given.
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");

    // The same marker that read() puts in for an absent option. It keeps "not given" apart from
    // "given but empty", which the empty display row expects as "".
    const QByteArray none("-");
    // Puts the program's name in front, so {"-h"} becomes {"tickora", "-h"}. It returns the row
    // still open: the caller must stream action, problem, platform and display, in the order of
    // the columns.
    auto row = [](const char *name, QByteArrayList arguments) -> QTestData & {
        arguments.prepend("tickora");
        return QTest::newRow(name) << arguments;
    };
    row("nothing", {}) << Action::Run << QString() << none << none;
    row("--help", {"--help"}) << Action::ShowHelp << QString() << none << none;
    row("-h", {"-h"}) << Action::ShowHelp << QString() << none << none;
    row("--version", {"--version"}) << Action::ShowVersion << QString() << none << none;
    row("-v", {"-v"}) << Action::ShowVersion << QString() << none << none;
    row("help beats version", {"--version", "--help"}) << Action::ShowHelp << QString() << none << none;
    // Asking for help does not drop the options read before it: the display is still reported.
    row("help after Qt's options", {"-display", ":3", "-reverse", "--help"})
        << Action::ShowHelp << QString() << none << QByteArray(":3");

    // What a session manager passes when it starts the program again, and what a user may.
    row("a session to restore", {"-session", "10d8c3a5f1000170000000010"})
        << Action::Run << QString() << none << none;
    // Of these only -display reaches the request. The last two are switches and take no value.
    row("the X11 options", {"-display", ":1.0", "-name", "clock", "-title", "Beats", "-geometry", "200x160+10+10",
                            "-icon", "/tmp/i.png", "-visual", "0x21", "-nograb", "-dograb"})
        << Action::Run << QString() << none << QByteArray(":1.0");
    row("the window options", {"-qwindowgeometry", "200x160", "-qwindowtitle", "T", "-qwindowicon", "i.png"})
        << Action::Run << QString() << none << none;
    // Two options begin with the letters of -platform. Matching by prefix would replace wayland
    // with /p or gtk3.
    row("the platform options", {"-platform", "wayland", "-platformpluginpath", "/p", "-platformtheme", "gtk3",
                                 "-plugin", "evdevtablet"})
        << Action::Run << QString() << QByteArray("wayland") << none;
    row("style as two words and as one", {"-style", "Fusion", "-style=Windows", "-stylesheet=/tmp/s.qss"})
        << Action::Run << QString() << none << none;
    row("the widgets' switches", {"-reverse", "-widgetcount"}) << Action::Run << QString() << none << none;
    row("two dashes as Qt takes them", {"--display", ":2", "--platform", "xcb", "--reverse", "--style=Fusion"})
        << Action::Run << QString() << QByteArray("xcb") << QByteArray(":2");
    row("the last platform counts, as in Qt", {"-platform", "wayland", "-platform", "offscreen"})
        << Action::Run << QString() << QByteArray("offscreen") << none;
    // Qt takes the next argument as the value, whatever it looks like.
    row("a value that starts with a dash", {"-qwindowtitle", "--help"}) << Action::Run << QString() << none << none;
    // Here -platform is the style's value, so no platform is reported, and reading goes on at
    // -display.
    row("a style named like the platform option", {"-style", "-platform", "-display", ":4"})
        << Action::Run << QString() << none << QByteArray(":4");
    row("an empty display", {"-display", ""}) << Action::Run << QString() << none << QByteArray("");

    row("an unknown option", {"--frobnicate"}) << Action::Refuse << QStringLiteral("unknown option '--frobnicate'")
                                               << none << none;
    row("an unknown short option", {"-x"}) << Action::Refuse << QStringLiteral("unknown option '-x'") << none << none;
    // A refusal wins over help, even when help comes first.
    row("an unknown option beside help", {"--help", "--frobnicate"})
        << Action::Refuse << QStringLiteral("unknown option") << none << none;
    row("an X11 option Qt 6 no longer takes", {"-fn", "fixed"}) << Action::Refuse
                                                                << QStringLiteral("unknown option '-fn'") << none << none;
    row("a value given to a switch", {"-reverse=1"}) << Action::Refuse << QStringLiteral("unknown option '-reverse=1'")
                                                     << none << none;
    // Unlike -style, -display takes its value only as the next word. The whole argument is quoted
    // and no display is reported.
    row("a value given with = where Qt takes none", {"-display=:1"})
        << Action::Refuse << QStringLiteral("unknown option '-display=:1'") << none << none;
    row("a file", {"clock.bmp"}) << Action::Refuse << QStringLiteral("unexpected argument 'clock.bmp'") << none << none;
    row("a lone dash", {"-"}) << Action::Refuse << QStringLiteral("unexpected argument '-'") << none << none;
    // A double dash does not end the options here; it is refused as a plain argument.
    row("a double dash", {"--"}) << Action::Refuse << QStringLiteral("unexpected argument '--'") << none << none;
    row("a display without its value", {"-display"}) << Action::Refuse
                                                     << QStringLiteral("option '-display' needs a value") << none << none;
    // The switch before it takes no value, so the complaint is about -session, which has no word
    // after it.
    row("a session without its value", {"-reverse", "-session"})
        << Action::Refuse << QStringLiteral("option '-session' needs a value") << none << none;
    // The raw escape byte would be acted on by a terminal. The problem must hold the four visible
    // characters \x1b in its place.
    row("control characters shown as escapes", {QByteArray("--\x1b[2Jx")})
        << Action::Refuse << QStringLiteral("unknown option '--\\x1b[2Jx'") << none << none;
}

void TestCommandLine::read()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, problem);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    const CommandLine::Request request = CommandLine::read(arguments);
    QCOMPARE(request.action, action);
    // A refusal is matched by part of its text, so a row may give only the telling words. With any
    // other action the problem must be empty.
    if (action == Action::Refuse)
        QVERIFY2(request.problem.contains(problem), qPrintable(request.problem));
    else
        QCOMPARE(request.problem, QString());
    QCOMPARE(request.platform.value_or("-"), platform);
    QCOMPARE(request.display.value_or("-"), display);
}

namespace {

// What answer() writes to a stream, read back.
QByteArray written(std::FILE *stream)
{
    // A stream open for both must be flushed or repositioned between writing and reading.
    std::fflush(stream);
    std::rewind(stream);
    QByteArray text;
    char buffer[256];
    // Reads up to 256 bytes at a time until nothing comes: 600 bytes arrive as 256, 256 and 88.
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, stream))
        text.append(buffer, qsizetype(n));
    return text;
}

} // namespace

void TestCommandLine::answer_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<int>("status");
    // Lines each stream must begin with; empty: nothing written there.
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("help") << QByteArrayList{"tickora", "--help"} << 0 << QByteArray("Usage: tickora [OPTION]...\n")
                          << QByteArray();
    QTest::newRow("version") << QByteArrayList{"tickora", "--version"} << 0
                             << QByteArray("tickora (Varnholt Tickora) 1.0\n") << QByteArray();
    QTest::newRow("refusal") << QByteArrayList{"tickora", "--frobnicate"} << 2 << QByteArray()
                             << QByteArray("tickora: unknown option '--frobnicate'\n"
                                           "Try 'tickora --help' for more information.\n");
}

void TestCommandLine::answer()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    // A temporary file can be written and read back, and is deleted on closing, so its text is
    // fetched before fclose().
    std::FILE *outStream = std::tmpfile();
    std::FILE *errStream = std::tmpfile();
    QVERIFY(outStream && errStream);
    QCOMPARE(CommandLine::answer(CommandLine::read(arguments), outStream, errStream), status);
    const QByteArray outText = written(outStream);
    const QByteArray errText = written(errStream);
    std::fclose(outStream);
    std::fclose(errStream);
    // Every text starts with an empty one, so a stream that should stay silent is tested for
    // emptiness instead.
    QVERIFY2(out.isEmpty() ? outText.isEmpty() : outText.startsWith(out), outText.constData());
    // Errors are compared whole, unlike the help, of which the table holds only the first line.
    QVERIFY2(err.isEmpty() ? errText.isEmpty() : errText == err, errText.constData());
    // The help names every option of the program's own.
    if (arguments.contains("--help")) {
        for (const char *option : {"-h, --help", "-v, --version", "-display"})
            QVERIFY2(outText.contains(option), option);
    }
}

// The platform the program chooses from the environment would lose to Qt's -platform: both it and
// -display leave argv for the environment, everything else stays for Qt in its order.
void TestCommandLine::handOverMovesThePlatformAndTheDisplayToTheEnvironment()
{
    // handOver() writes to the environment of the whole process, so the old values are taken
    // first.
    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    // The first -platform is the style's value and must stay. The second goes with wayland, and
    // --display with :7, so ten words become six.
    QByteArrayList given{"tickora", "-style", "-platform", "-platform", "wayland", "-session", "s1",
                         "--display", ":7", "-reverse"};
    std::vector<char *> argv;
    // The pointers lead into the byte arrays of the list, which must stay alive and unchanged
    // while argv is used.
    for (QByteArray &argument : given)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = int(given.size());
    CommandLine::handOver(CommandLine::read(argc, argv.data()), argc, argv.data());
    QByteArrayList left;
    for (int i = 0; i < argc; ++i)
        left << argv[size_t(i)];
    QCOMPARE(left, (QByteArrayList{"tickora", "-style", "-platform", "-session", "s1", "-reverse"}));
    // argv must still end in a null pointer, now at index 6, right after the last word kept.
    QCOMPARE(argv[size_t(argc)], nullptr);
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
    QCOMPARE(qgetenv("DISPLAY"), QByteArray(":7"));

    // Without either, the environment is left as it was.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Unset on purpose: the check below then shows that handOver() does not create the variable
    // when no display was given.
    qunsetenv("DISPLAY");
    QByteArrayList plain{"tickora", "-reverse"};
    char *plainArgv[] = {plain[0].data(), plain[1].data(), nullptr};
    int plainArgc = 2;
    CommandLine::handOver(CommandLine::read(plainArgc, plainArgv), plainArgc, plainArgv);
    QCOMPARE(plainArgc, 2);
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    QVERIFY(!qEnvironmentVariableIsSet("DISPLAY"));

    qputenv("QT_QPA_PLATFORM", oldPlatform);
    // A null value means the variable was not set, which differs from set but empty.
    if (oldDisplay.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", oldDisplay);
}

// Runs with a QCoreApplication, so the tests need no display or platform plugin of their own.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
