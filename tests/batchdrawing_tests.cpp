// The drawings of kelvo-batch --svg as a user reads them: each circle and each
// value a drawing states, against the json record of the same run and the
// virtual gear worked out from the file's own inputs; and a drawing that
// cannot be written fails the run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr double Pi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * Pi / 180; }

struct TRun
{
    int Status = -1;
    QByteArray Out, Errors;
};

TRun RunBatch(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(KELVO_BATCH_DATA));
    process.start(QStringLiteral(KELVO_BATCH), arguments);
    TRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.Status = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Errors = process.readAllStandardError();
    return run;
}

struct TCircle
{
    double Cx = NAN, Cy = NAN, R = NAN;
};

// What a drawing shows: its circles by id and the text of its values line.
struct TDrawing
{
    QMap<QString, TCircle> Circles;
    QString Values;
};

TDrawing ReadDrawing(const QString &path)
{
    TDrawing drawing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return drawing;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString id = a.value(QStringLiteral("id")).toString();
        if (xml.name() == QStringLiteral("circle") && !id.isEmpty())
            drawing.Circles[id] = {a.value(QStringLiteral("cx")).toDouble(), a.value(QStringLiteral("cy")).toDouble(),
                                   a.value(QStringLiteral("r")).toDouble()};
        else if (xml.name() == QStringLiteral("text") && id == QStringLiteral("values"))
            drawing.Values = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return drawing;
}

struct TCase
{
    const char *File;
    bool Cutter; // an internal wheel, computed with the cutter z0 = 25, x0 = 0
};

void PrintTo(const TCase &c, std::ostream *out) { *out << c.File; }

class BatchDrawing : public testing::TestWithParam<TCase>
{
};

// The virtual spur gear of the normal section from the gear's own inputs:
// dn = z mn / (cos² βb cos β), dbn = dn cos αn; the drawing puts the gear's
// centre at (0, -dn/2) and carries tip, dNf and dFf over at their height
// above the reference circle.
TEST_P(BatchDrawing, CirclesAndValuesAreThoseOfTheRecord)
{
    const TCase c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList arguments{QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--svg"), folder.path()};
    if (c.Cutter)
        arguments << QStringLiteral("--cutter") << QStringLiteral("25") << QStringLiteral("0");
    arguments << QString::fromLatin1(c.File);
    const TRun run = RunBatch(arguments);
    ASSERT_EQ(run.Status, 0) << run.Errors.toStdString();
    const QJsonObject record = QJsonDocument::fromJson(run.Out).object();
    ASSERT_TRUE(record.value(QStringLiteral("ok")).toBool()) << run.Out.toStdString();

    const QJsonObject rack = record.value(QStringLiteral("BasicRack")).toObject();
    const double mn = rack.value(QStringLiteral("NormalModule")).toDouble();
    const double alphaN = Rad(rack.value(QStringLiteral("NormalPressureAngle")).toDouble());
    const double beta = Rad(rack.value(QStringLiteral("HelixAngle")).toDouble());
    const double alphaT = std::atan(std::tan(alphaN) / std::cos(beta));
    const double betaB = std::atan(std::tan(beta) * std::cos(alphaT));
    const QString name = QFileInfo(QString::fromLatin1(c.File)).completeBaseName();

    for (const char *gearName : {"Pinion", "Wheel"}) {
        SCOPED_TRACE(gearName);
        const QJsonObject gear = record.value(QString::fromLatin1(gearName)).toObject();
        const QJsonObject root = gear.value(QStringLiteral("ToothRoot")).toObject();
        const double z = gear.value(QStringLiteral("NumberOfTeeth")).toDouble();
        const double d = z * mn / std::cos(beta);
        const double dn = z * mn / (std::cos(betaB) * std::cos(betaB) * std::cos(beta));
        const double dbn = std::fabs(dn) * std::cos(alphaN);
        const double da = gear.value(QStringLiteral("TipDiameter")).toDouble();
        const auto carried = [&](double diameter) { return std::fabs(dn + diameter - d) / 2; };
        // json's null for a value that is not a number.
        const auto length = [&](const char *key) {
            const QJsonValue v = gear.value(QString::fromLatin1(key));
            return v.isDouble() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN();
        };

        const TDrawing drawing =
            ReadDrawing(folder.filePath(name + QLatin1Char('-') + QString::fromLatin1(gearName).toLower() + ".svg"));
        const double tolerance = 1e-9 * std::fabs(dn);
        const struct
        {
            const char *Id;
            double Radius;
        } circles[] = {{"reference-circle", std::fabs(dn) / 2},
                       {"base-circle", dbn / 2},
                       {"tip-circle", carried(da)},
                       {"active-profile-start", carried(length("StartOfActiveProfileDiameter"))},
                       {"form-circle", carried(length("RootFormDiameter"))},
                       {"load-circle", std::fabs(root.value(QStringLiteral("LoadPointDiameter")).toDouble()) / 2}};
        for (const auto &expected : circles) {
            SCOPED_TRACE(expected.Id);
            // A circle whose diameter the record leaves null is not drawn
            // (dNf where the mate's tip passes T).
            if (std::isnan(expected.Radius)) {
                EXPECT_FALSE(drawing.Circles.contains(QString::fromLatin1(expected.Id)));
                continue;
            }
            ASSERT_TRUE(drawing.Circles.contains(QString::fromLatin1(expected.Id)));
            const TCircle circle = drawing.Circles.value(QString::fromLatin1(expected.Id));
            EXPECT_NEAR(circle.R, expected.Radius, tolerance);
            EXPECT_EQ(circle.Cx, 0);
            EXPECT_NEAR(circle.Cy, -std::fabs(dn) / 2, tolerance);
        }

        // The values line: sFn = L · hFe, hFe, ρF in mm and αFen in degrees,
        // each to its three decimals.
        const QRegularExpressionMatch values =
            QRegularExpression(QStringLiteral("^sFn (\\S+) mm, hFe (\\S+) mm, \u03c1F (\\S+) mm, \u03b1Fen (\\S+)\u00b0$"))
                .match(drawing.Values);
        ASSERT_TRUE(values.hasMatch()) << drawing.Values.toStdString();
        const double hFe = gear.value(QStringLiteral("BendingMomentArm")).toDouble();
        const double stated[] = {hFe * root.value(QStringLiteral("ChordToMomentArm")).toDouble(), hFe,
                                 gear.value(QStringLiteral("CriticalFilletRadius")).toDouble(),
                                 root.value(QStringLiteral("LoadDirectionAngle")).toDouble()};
        for (int i = 0; i < 4; ++i) {
            bool number = false;
            const double shown = values.captured(i + 1).toDouble(&number);
            ASSERT_TRUE(number) << values.captured(i + 1).toStdString();
            EXPECT_NEAR(shown, stated[i], 0.0005 + 1e-12) << drawing.Values.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, BatchDrawing,
                         testing::Values(TCase{"example.dat", false}, TCase{"helical-backlash.dat", false},
                                         TCase{"spur-centre-distance.dat", false},
                                         TCase{"shifted-transverse-backlash.dat", false},
                                         TCase{"internal-wheel.dat", true}),
                         [](const testing::TestParamInfo<TCase> &info) {
                             std::string name = info.param.File;
                             name = name.substr(0, name.find('.'));
                             for (char &c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// A drawing whose target cannot be written fails the run (exit status 1),
// says why, and the other drawing is still written.
TEST(BatchDrawingWrite, AFailedDrawingFailsTheRun)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "named pipe at the target" : "folder at the target");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QStringLiteral("example-wheel.svg"));
        if (pipe)
            ASSERT_EQ(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(target));
        const TRun run = RunBatch({QStringLiteral("--svg"), folder.path(), QStringLiteral("example.dat")});
        EXPECT_EQ(run.Status, 1) << run.Errors.toStdString();
        EXPECT_TRUE(run.Errors.contains(QFile::encodeName(target))) << run.Errors.toStdString();
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("example-pinion.svg"))).isFile());
        // The record itself was still written.
        EXPECT_TRUE(run.Out.startsWith("example.dat\n")) << run.Out.toStdString();
    }
}

} // namespace
