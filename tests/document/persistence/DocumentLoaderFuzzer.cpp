// libFuzzer entry: bytes from outside as a document file. Each input is
// written to a private file, opened read-only and for writing, walked (every
// attribute, previews included, and every relationship) and closed.
// With FOLVIO_FUZZ_WRITE_SEED=<folder> it writes a small sound document there
// as a seed and exits.
#include "MOGenerated/MVXDocumentModel.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace store;

namespace {

QTemporaryDir *folder = nullptr;

void walk(const ManagedObjectContext &context)
{
    for (const EntityDescription *entity : context.model().entities()) {
        if (entity->parent())
            continue;
        for (const ManagedObject *object : context.fetchObjects(entity->name())) {
            for (const AttributeDescription *a : object->entity().attributes())
                (void)object->attributeValue(a->index);
            for (const RelationshipDescription *r : object->entity().relationships()) {
                if (r->toMany)
                    (void)object->relatedObjects(r->index).size();
                else
                    (void)object->relatedObject(r->index);
            }
        }
    }
}

void writeSeed(const QString &path)
{
    ManagedObjectContext context(gen::documentModel());
    for (const EntityDescription *entity : context.model().entities()) {
        if (!entity->isAbstract())
            context.insertNewObject(entity->name());
    }
    (void)context.saveAs(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *seeds = std::getenv("FOLVIO_FUZZ_WRITE_SEED")) {
        writeSeed(QFile::decodeName(seeds) + QStringLiteral("/seed.folvio"));
        std::exit(0);
    }
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("input.folvio"));
    for (const QString &name : QDir(folder->path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(folder->filePath(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();
    for (const auto mode : {ManagedObjectContext::OpenMode::ReadOnly, ManagedObjectContext::OpenMode::ReadWrite}) {
        auto opened = ManagedObjectContext::open(gen::documentModel(), path, mode);
        if (opened)
            walk(*opened.value());
    }
    return 0;
}
