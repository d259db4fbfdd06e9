// SPDX-License-Identifier: MIT
// The command line: the program's own options, and Qt's, which are left for Qt to read.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <cstdio>
#include <optional>

namespace CommandLine {

enum class Action { Run, ShowHelp, ShowVersion, Refuse };

struct Request
{
    Action action = Action::Run;
    // For Refuse: what is wrong, in a few words.
    QString problem;
    // The values given to Qt's -platform and -display, the last of each as Qt takes it.
    std::optional<QByteArray> platform;
    std::optional<QByteArray> display;
    // Where in the arguments those two options and their values stand.
    QList<int> displayArguments;
};

// The exit status of a command line the program refuses, as usage errors have it.
constexpr int UsageStatus = 2;

// arguments: argv as given, the program's name first.
Request read(const QByteArrayList &arguments);
Request read(int argc, char **argv);

QString helpText();
QString versionText();

// What a request other than Run answers, on out (help, version) or err (a refusal); returns the
// exit status.
int answer(const Request &request, std::FILE *out = stdout, std::FILE *err = stderr);

// Qt's -platform would override the platform the program chooses from the environment: it and
// -display are taken out of argv and put into QT_QPA_PLATFORM and DISPLAY, where the choice of
// display, and every connection the program opens to the display itself, reads them.
void handOver(const Request &request, int &argc, char **argv);

} // namespace CommandLine
