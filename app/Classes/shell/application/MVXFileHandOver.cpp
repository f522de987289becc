/*
 * Splits handed-over paths into documents and plug-in pictures; the suffix is tested first, so
 * "/a/temp_1.folvio" is a document.
 */
#include "shell/application/MVXFileHandOver.h"

MVXFileHandOver MVXFileHandOver::sort(const QStringList &paths)
{
    MVXFileHandOver handOver;
    for (const QString &path : paths) {
        if (path.endsWith(QLatin1String(".folvio"), Qt::CaseInsensitive))
            handOver.documents << path;
        else if (path.contains(QLatin1String(PlugInImageMark)))
            handOver.plugInImages << path;
    }
    return handOver;
}
