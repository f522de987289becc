// libFuzzer entry: bytes from outside as an ICC file in an installed-profile folder (any program
// may put files there) and as the display profile the preferences name. The folder is scanned as
// the profile menus scan it, for every colour model, and the file is read as a named profile.
#include "printing/colour/MVXColorUtils.h"

#include "FuzzSupport.h"
#include "TestProfiles.h"

#include "platform/UserDefaults.h"

#include <cstddef>
#include <cstdint>

namespace {

fuzz::Folder *folder = nullptr;

QList<QByteArray> seeds()
{
    return {TestProfiles::sRGB(), TestProfiles::wideGamut(), TestProfiles::gray(), TestProfiles::printer(),
            TestProfiles::relabelled(TestProfiles::gray(), "Relabelled", "prtr"), MVXColorUtils::eciRGBv2ProfileData()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    platform::UserDefaults::useInMemoryStandard();
    folder = new fuzz::Folder;
    MVXColorUtils::setProfileSearchFolders({folder->path()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->holdOnly(QStringLiteral("profiles/input.icc"), fuzz::bytesOf(data, size));
    if (path.isEmpty())
        return 0;
    for (const QString &model : {QStringLiteral("RGB"), QStringLiteral("Gray"), QString()})
        (void)MVXColorUtils::profileMenuForColorModel(model, path, QStringLiteral("None"));
    (void)MVXColorUtils::nameForPath(path);
    (void)MVXColorUtils::readProfileFile(path);
    platform::UserDefaults::standard().setValue(MVXPreferencesDisplayProfile, path);
    (void)MVXColorUtils::displayProfileData();
    return 0;
}
