// SPDX-License-Identifier: MIT
// The program takes two options of its own; everything else a user or a session manager may pass
// is Qt's, read by Qt as it was given.
#include "commandline.h"

#include <QtGlobal>

namespace CommandLine {

namespace {

enum class Takes { Nothing, NextArgument, NextOrEquals };

struct QtOption
{
    const char *name;
    Takes takes;
};

// What Qt 6.4's application classes and its X11 platform take from the command line. -geometry,
// -title and -icon are the X11 platform's names of the -qwindow ones; -name, -visual, -nograb and
// -dograb its own. The style, the style sheet and the QML debugger are also taken as -name=value.
constexpr QtOption QtOptions[] = {
    {"platform", Takes::NextArgument},      {"platformpluginpath", Takes::NextArgument},
    {"platformtheme", Takes::NextArgument}, {"plugin", Takes::NextArgument},
    {"display", Takes::NextArgument},       {"session", Takes::NextArgument},
    {"qwindowgeometry", Takes::NextArgument}, {"geometry", Takes::NextArgument},
    {"qwindowtitle", Takes::NextArgument},  {"title", Takes::NextArgument},
    {"qwindowicon", Takes::NextArgument},   {"icon", Takes::NextArgument},
    {"name", Takes::NextArgument},          {"visual", Takes::NextArgument},
    {"style", Takes::NextOrEquals},         {"stylesheet", Takes::NextOrEquals},
    {"qmljsdebugger", Takes::NextOrEquals}, {"reverse", Takes::Nothing},
    {"widgetcount", Takes::Nothing},        {"nograb", Takes::Nothing},
    {"dograb", Takes::Nothing},
};

const QtOption *qtOption(const QByteArray &name)
{
    for (const QtOption &option : QtOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// An argument as it may be shown back on a terminal: bytes that would steer it are written as
// escapes.
QString shown(const QByteArray &argument)
{
    QByteArray text;
    for (const char c : argument) {
        const auto byte = uchar(c);
        if (byte < 0x20 || byte == 0x7f)
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            text += c;
    }
    return QString::fromLocal8Bit(text);
}

Request refused(const QString &problem)
{
    Request request;
    request.action = Action::Refuse;
    request.problem = problem;
    return request;
}

} // namespace

Request read(const QByteArrayList &arguments)
{
    Request request;
    bool help = false;
    bool version = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (argument.size() < 2 || argument.front() != '-' || argument == "--")
            return refused(QStringLiteral("unexpected argument '%1'").arg(shown(argument)));
        // As Qt does: --name is -name.
        const QByteArray name = argument.mid(argument.startsWith("--") ? 2 : 1);
        if (name == "h" || name == "help") {
            help = true;
            continue;
        }
        if (name == "v" || name == "version") {
            version = true;
            continue;
        }
        const qsizetype equals = name.indexOf('=');
        if (equals > 0) {
            const QtOption *option = qtOption(name.left(equals));
            if (!option || option->takes != Takes::NextOrEquals)
                return refused(QStringLiteral("unknown option '%1'").arg(shown(argument)));
            continue;
        }
        const QtOption *option = qtOption(name);
        if (!option)
            return refused(QStringLiteral("unknown option '%1'").arg(shown(argument)));
        if (option->takes == Takes::Nothing)
            continue;
        // Whatever follows is the value, as Qt takes it, also where it starts with a dash.
        if (i + 1 >= arguments.size())
            return refused(QStringLiteral("option '%1' needs a value").arg(shown(argument)));
        const QByteArray &value = arguments.at(i + 1);
        if (name == "platform" || name == "display") {
            (name == "platform" ? request.platform : request.display) = value;
            request.displayArguments << i << i + 1;
        }
        ++i;
    }
    if (help)
        request.action = Action::ShowHelp;
    else if (version)
        request.action = Action::ShowVersion;
    return request;
}

Request read(int argc, char **argv)
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return read(arguments);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: tickora [OPTION]...\n"
        "Shows the time of day in beats in a small clock that floats on top of the\n"
        "other windows, with a tray icon and a settings window.\n"
        "\n"
        "  -h, --help      show this help and exit\n"
        "  -v, --version   show the version and exit\n"
        "\n"
        "Qt's own options are taken as well, among them -display DISPLAY, -session ID,\n"
        "-style STYLE, -name NAME and -reverse. The clock runs on an X11 display\n"
        "(XWayland under a Wayland session), whatever -platform or QT_QPA_PLATFORM ask.\n"
        "More in the manual page: man tickora\n");
}

QString versionText()
{
    return QStringLiteral("tickora (Varnholt Tickora) " TICKORA_VERSION "\n"
                          "Copyright 2026 Varnholt Tickora developers. MIT licence.\n");
}

int answer(const Request &request, std::FILE *out, std::FILE *err)
{
    switch (request.action) {
    case Action::ShowHelp:
        std::fputs(helpText().toLocal8Bit().constData(), out);
        return 0;
    case Action::ShowVersion:
        std::fputs(versionText().toLocal8Bit().constData(), out);
        return 0;
    case Action::Refuse:
        std::fprintf(err, "tickora: %s\nTry 'tickora --help' for more information.\n",
                     request.problem.toLocal8Bit().constData());
        return UsageStatus;
    case Action::Run:
        break;
    }
    return 0;
}

void handOver(const Request &request, int &argc, char **argv)
{
    if (request.platform)
        qputenv("QT_QPA_PLATFORM", *request.platform);
    if (request.display)
        qputenv("DISPLAY", *request.display);
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (!request.displayArguments.contains(i))
            argv[kept++] = argv[i];
    }
    // argv ends with a null pointer, as Qt may look for it.
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
}

} // namespace CommandLine
