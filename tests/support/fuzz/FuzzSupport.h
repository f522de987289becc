#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class QTemporaryDir;

// What the libFuzzer programs of the readers of outside input share (scripts/fuzz runs them).
namespace fuzz {

// The application object a fuzzer runs under: a QCoreApplication, or a QGuiApplication
// (offscreen) where the reader may make what needs one, as values read from the settings may.
enum class Application { Core, Gui };

// Called first in LLVMFuzzerInitialize; makes the process's application object. With
// FOLVIO_FUZZ_WRITE_SEED=<folder> in the environment, writes the seeds `makeSeeds` gives (made
// from the test fixtures) into that folder as "seed-<n>" and ends the process. Otherwise
// silences Qt's log, which the readers fill with their complaints about damaged input, so that
// the runs go faster and their output stays readable.
void setUp(const std::function<QList<QByteArray>()> &makeSeeds, Application application = Application::Core);

// The input as bytes, without a copy; valid during the call that got `data`.
QByteArray bytesOf(const std::uint8_t *data, std::size_t size);

// A private folder for readers that take a path, made once and emptied for every input.
class Folder
{
public:
    Folder();
    ~Folder();

    QString path() const;
    // Removes everything in the folder, then writes `bytes` there as `name` (folders on the way
    // made); the file's path, empty when it could not be written.
    QString holdOnly(const QString &name, const QByteArray &bytes) const;
    // Writes `bytes` as `name` beside what the folder holds; the file's path, empty on failure.
    QString add(const QString &name, const QByteArray &bytes) const;

private:
    std::unique_ptr<QTemporaryDir> _folder;
};

} // namespace fuzz
