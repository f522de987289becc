#pragma once

#include <QSet>
#include <QString>

class QImage;

// PNG previews of print jobs, one per job id ("42.png"), in a folder of the
// user's own cache that only the user can enter. The print queue window shows
// them and prunes those of jobs the server no longer lists.
namespace MVXJobPreviews {

// <cache>/JobPreviews.
QString tempDirectory();
QString previewPathForJob(int jobId);

// Writes the preview of `jobId` whole or not at all (a reader never sees half
// a file); the folder is made private (0700) first. The written path, or an
// empty string (logged) on failure.
QString writePreviewForJob(const QImage &image, int jobId);

// Deletes the previews of jobs not in `jobIds`. Only files named like a
// preview ("<digits>.png") are ours: anything else in the folder is left alone.
// A file that cannot be deleted is logged and the rest are still deleted.
void deleteUnusedPreviews(const QSet<int> &jobIds);

} // namespace MVXJobPreviews
