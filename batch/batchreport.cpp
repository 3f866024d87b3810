#include "batch/batchreport.h"

#include "report/report.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// Qt's remarks on the environment of a script (no runtime folder, say) are
// no concern of the report's reader; anything else goes on as it would.
void Message(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "kelvo-batch: %s\n", message.toLocal8Bit().constData());
}

} // namespace

std::string BatchReportPdf(const std::string &name, const TInputSet &input, const TResultSet &result,
                           const std::optional<TLoadCase> &load)
{
    // Fonts and painting need an application object, and a script has no
    // display: the offscreen platform needs none.
    qInstallMessageHandler(Message);
    int argc = 3;
    char program[] = "kelvo-batch", option[] = "-platform", platform[] = "offscreen";
    char *argv[] = {program, option, platform, nullptr};
    const QGuiApplication application(argc, argv);
    TReportData report;
    report.FileName = name == "-" ? QStringLiteral("standard input") : QString::fromLocal8Bit(name.c_str());
    report.Time = QDateTime::currentDateTime();
    report.Input = input;
    report.Result = result;
    report.Locale = QLocale::c();
    report.LoadCase = load;
    return ReportPdf(report).toStdString();
}
