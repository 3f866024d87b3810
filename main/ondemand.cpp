// Loading the on-demand module: found relative to the program's own file,
// where the build tree and the installed tree both keep it.

#include "main/ondemand.h"

#include "main/messagebox.h"
#include "main/programstrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

const TOnDemand *OnDemand(QString &problem)
{
    static const TOnDemand *table = nullptr;
    if (table)
        return table;
    const QString path =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" KELVO_ONDEMAND_MODULE));
    // Never unloaded: the windows it made live as long as the main window.
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        problem = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<const TOnDemand *(*)()>(dlsym(module, OnDemandEntry));
    if (!entry) {
        problem = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    table = entry();
    return table;
}

const TOnDemand *OnDemandOrError(QWidget *parent)
{
    QString problem;
    const TOnDemand *module = OnDemand(problem);
    if (!module)
        TMessageBox::Error(parent, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("A part of the program could not be loaded: %1.").arg(problem));
    return module;
}
