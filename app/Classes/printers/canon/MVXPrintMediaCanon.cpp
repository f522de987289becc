/*
 * Represents one Canon medium by its 20-byte library id and a share of the model's handle block.
 * Creation reads the option, source, finisher, quality and margin values first, then the names,
 * and finally derives the vendor from the name. Qualities are built on first request from the
 * print-mode bits and ICC profiles, then cached. Printing tables are fetched from the library each
 * time they are asked for.
 */
#include "MVXPrintMediaCanon.h"

#include "printers/canon/MVXCanonHandle.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/canon/MVXQuillonCall.h"
#include "printers/qualities/MVXPrintQualityCanon.h"
#include "printers/support/MVXPrintersLog.h"

#include <quillon/quillon.h>

#include <QLocale>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint16 kTableMode = 1;
constexpr quint16 kColourFamily = 131;

// Links a print-mode bit, as the library reports it, to the key under which that mode's ICC
// profile is filed in _iccProfiles.
struct PrintMode
{
    quint16 bit;
    const char *iccKey;
};
constexpr PrintMode kPrintModes[] = {{1, "draft"}, {2, "normal"}, {4, "high"}};
constexpr quint16 kResolutionBits[] = {1, 2, 4, 8};

QSizeF inputResolution(quint16 code)
{
    switch (code) {
    case 0: return {150, 150};
    case 1: return {300, 300};
    case 2: return {600, 600};
    default:
        // An unknown code is logged and gives 0 by 0; allQualitySettings still adds the subtype
        // with that resolution.
        qCWarning(lcPrinters, "Unexpected input resolution %02x", unsigned(code));
        return {0, 0};
    }
}

QSizeF outputResolution(quint16 code)
{
    switch (code) {
    case 0: return {1200, 1200};
    case 1: return {2400, 1200};
    case 2: return {2400, 2400};
    default:
        qCWarning(lcPrinters, "Unexpected output resolution %02x", unsigned(code));
        return {0, 0};
    }
}

QLN_QUALITY quality(const MVXQualityResolution &pair)
{
    return {pair.printMode, pair.resolution};
}

// Folds a failed fetch into an empty array, so callers of the table getters see no difference
// between a failure and a table without data.
QByteArray table(const char *function, const MVXQuillonCall::Call &call)
{
    return MVXQuillonCall::fetch(function, call).value_or(QByteArray());
}

// A table of one print mode and resolution (output gamma, resolution conversion, ...).
template <typename Call>
QByteArray qualityTable(const char *function, Call call, QByteArray &context, const DEF_QLN_MEDIAID *id,
                        const MVXQualityResolution &pair)
{
    // Lives on this stack frame and is captured by reference, as is the context; both are needed
    // only while fetch runs.
    const QLN_QUALITY q = quality(pair);
    return table(function, [&](void *buffer, uint32_t *length) {
        return int(call(MVXCanonHandle::block(context), MVXCanonHandle::MediaDatabase, kTableMode, id, &q, buffer, length));
    });
}

} // namespace

std::shared_ptr<MVXPrintMediaCanon> MVXPrintMediaCanon::initWithID(const DEF_QLN_MEDIAID &id,
                                                                   std::shared_ptr<QByteArray> context)
{
    std::shared_ptr<MVXPrintMediaCanon> media(new MVXPrintMediaCanon(id, std::move(context)));
    // Must come before any use of the medium's bits; the constructor sets only the id, its two
    // type numbers and the context.
    media->acquireMediaInformation();
    const std::optional<QString> english = media->nameForLocale(QStringLiteral("EN"));
    // A medium without a readable English name is dropped, since that name is also the fallback
    // for the localized one.
    if (!english)
        return nullptr;
    media->_englishName = *english;
    // Turns a locale such as "de_DE" into the code "DE" that the library is asked with.
    const QString language = QLocale().name().section(u'_', 0, 0).toUpper();
    media->_localizedName = media->nameForLocale(language).value_or(*english);
    // Has to follow the assignment of _localizedName, because mediaName falls back to it while no
    // descriptive name is set.
    media->parseVendorFromStringDefaultVendorDefaultLogo(media->mediaName(), QStringLiteral("Canon"),
                                                         QStringLiteral("wizard_canon_logo"));
    return media;
}

MVXPrintMediaCanon::MVXPrintMediaCanon(const DEF_QLN_MEDIAID &id, std::shared_ptr<QByteArray> context)
    : _cpcaType(id.cpcaType), _cpcaTypeEx(id.cpcaTypeEx), _context(std::move(context))
{
    // The id is copied byte for byte, and hash reads it at fixed offsets up to byte 20, so a
    // change of the structure's size must stop the build.
    static_assert(sizeof(DEF_QLN_MEDIAID) == 20);
    std::memcpy(_id.data(), &id, sizeof id);
}

const DEF_QLN_MEDIAID *MVXPrintMediaCanon::id() const
{
    return reinterpret_cast<const DEF_QLN_MEDIAID *>(_id.data());
}

void MVXPrintMediaCanon::acquireMediaInformation()
{
    DEF_QLN_HANDLE *handle = MVXCanonHandle::block(*_context);
    // Logs a failure and passes on whether the call succeeded. One failed call does not stop the
    // others, so a medium can end up with only some of its values read.
    const auto report = [](const char *function, QLN_Status status) {
        if (status != QLN_OK)
            qCWarning(lcPrinters, "%s error %d", function, int(status));
        return status == QLN_OK;
    };
    uint32_t options = 0;
    report("QLN_MediaOption", QLN_MediaOption(handle, MVXCanonHandle::MediaDatabase, id(), &options));
    _optionBits = options;
    uint16_t sources = 0;
    // Stored only on success, because sources is used again for the next call: a failure there
    // must not store the value of this one as the default source.
    if (report("QLN_PaperSource", QLN_PaperSource(handle, MVXCanonHandle::MediaDatabase, id(), 1, &sources)))
        _paperSourceBits = sources;
    if (report("QLN_PaperSource", QLN_PaperSource(handle, MVXCanonHandle::MediaDatabase, id(), 0, &sources)))
        _defaultPaperSourceID = sources;
    uint16_t finishers = 0;
    report("QLN_Finisher", QLN_Finisher(handle, MVXCanonHandle::MediaDatabase, id(), 1, &finishers));
    _finisherBits = finishers;
    // Cleared here because the result below is stored without checking success; otherwise a failed
    // call could leave the finishers of the first query as the default.
    finishers = 0;
    report("QLN_Finisher", QLN_Finisher(handle, MVXCanonHandle::MediaDatabase, id(), 0, &finishers));
    _defaultFinisherBits = finishers;
    uint16_t modes = 0;
    report("QLN_SupportedPrintQuality", QLN_SupportedPrintQuality(handle, MVXCanonHandle::MediaDatabase, id(), &modes));
    _printQualityBits = modes;
    uint32_t margin = 0;
    report("QLN_MediaMargin", QLN_MediaMargin(handle, MVXCanonHandle::MediaDatabase, id(), &margin));
    _marginFlag = margin;
}

std::optional<QString> MVXPrintMediaCanon::nameForLocale(const QString &languageCode) const
{
    const DEF_QLN_HANDLE *handle = MVXCanonHandle::block(*_context);
    QByteArray language = languageCode.toLatin1();
    uint32_t length = 0;
    QLN_Status status = QLN_MediaString(handle, MVXCanonHandle::MediaDatabase, id(), language.constData(), nullptr, &length);
    // A medium without text in this language is asked again in English, so the caller gets the
    // English name and not nullopt. Other failures skip the retry and end in the warning below.
    if (status == QLN_ERR_NO_LANGUAGE) {
        language = "EN";
        status = QLN_MediaString(handle, MVXCanonHandle::MediaDatabase, id(), language.constData(), nullptr, &length);
    }
    if (status == QLN_OK) {
        QByteArray text(qsizetype(length), '\0');
        status = QLN_MediaString(handle, MVXCanonHandle::MediaDatabase, id(), language.constData(), text.data(), &length);
        if (status == QLN_OK) {
            // The text ends at its first NUL; without one the whole buffer is taken, so the
            // conversion stays inside it either way.
            const qsizetype end = text.indexOf('\0');
            return QString::fromUtf8(text.constData(), end < 0 ? text.size() : end);
        }
    }
    qCWarning(lcPrinters, "QLN_MediaString error %d", int(status));
    return std::nullopt;
}

QString MVXPrintMediaCanon::mediaName() const
{
    // A descriptive name, such as the one copyWithNameIsCustom sets, wins over the localized name
    // from the library.
    return _descriptiveName.isEmpty() ? _localizedName : _descriptiveName;
}

MVXPrintMedia::QualityList MVXPrintMediaCanon::allQualitySettings() const
{
    // An empty list counts as cached too, since the optional is then set. Later changes to
    // _iccProfiles do not show until _qualities is reset.
    if (_qualities)
        return *_qualities;
    const DEF_QLN_HANDLE *handle = MVXCanonHandle::block(*_context);
    QualityList qualities;
    for (const PrintMode &mode : kPrintModes) {
        uint16_t resolutions = 0;
        // A mode the medium lacks, or whose resolutions cannot be read, is passed over: mode bits
        // of 6 offer "normal" and "high" but not "draft".
        if (!(_printQualityBits & mode.bit)
            || QLN_SupportedResolution(handle, MVXCanonHandle::MediaDatabase, id(), mode.bit, &resolutions) != QLN_OK)
            continue;
        QList<MVXQualitySubtype> subtypes;
        for (const quint16 resolution : kResolutionBits) {
            // Resolution bits of 5 try the values 1 and 4, each becoming a subtype of this mode.
            if (!(resolutions & resolution))
                continue;
            MVXQualitySubtype subtype;
            subtype.qualityResolution = {mode.bit, resolution};
            const QLN_QUALITY pair = quality(subtype.qualityResolution);
            uint16_t parameters[4] = {};
            if (QLN_SupportedResoParam(handle, MVXCanonHandle::MediaDatabase, id(), &pair, parameters) != QLN_OK)
                continue;
            // Of the four parameters only the first and third are used, as codes for the input and
            // output resolution: codes 1 and 2 mean 300 dpi in and 2400 by 2400 out.
            subtype.inputResolution = inputResolution(parameters[0]);
            subtype.outputResolution = outputResolution(parameters[2]);
            uint16_t option = 0;
            if (QLN_ResolutionOption(handle, MVXCanonHandle::MediaDatabase, id(), &pair, &option) != QLN_OK)
                continue;
            subtype.resolutionOption = option;
            subtypes.append(subtype);
        }
        // A mode none of whose resolutions could be read offers nothing to print with.
        if (subtypes.isEmpty())
            continue;
        QUrl profile = _iccProfiles.value(QLatin1String(mode.iccKey));
        // A medium that is not custom falls back to the profile filed under "any". A custom one
        // must have a profile for the mode itself, or the quality carries an empty one and
        // qualitySettings leaves it out.
        if (profile.isEmpty() && !isCustom())
            profile = _iccProfiles.value(QStringLiteral("any"));
        qualities.append(MVXPrintQualityCanon::initWithSubtypes(subtypes, profile));
    }
    _qualities = qualities;
    return qualities;
}

// Narrows the full list to qualities with an ICC profile. A medium without profiles therefore
// offers none here, though allQualitySettings still lists them.
MVXPrintMedia::QualityList MVXPrintMediaCanon::qualitySettings() const
{
    QualityList offered;
    for (const std::shared_ptr<MVXPrintQuality> &quality : allQualitySettings()) {
        if (!quality->iccProfileUrlForInkSetName({}).isEmpty())
            offered.append(quality);
    }
    return offered;
}

bool MVXPrintMediaCanon::allowsPaperSourceQualityBorderless(const MVXPaperSource &source, const MVXPrintQuality *,
                                                            bool borderless) const
{
    // Only Canon sources carry bits that can be compared with this medium's, so a source of
    // another type is refused.
    const auto *canon = dynamic_cast<const MVXPaperSourceCanon *>(&source);
    if (!canon)
        return false;
    // Borderless needs both sides to agree: the source must be a roll and the medium must allow
    // it. The quality plays no part in the decision.
    if (borderless && !(canon->isRollBased() && allowsBorderless()))
        return false;
    // A medium with source bits 0x0E04 accepts the source 0x0004 but not 0x0008.
    return (canon->paperSourceID(borderless) & _paperSourceBits) != 0;
}

std::shared_ptr<MVXPrintMedia> MVXPrintMediaCanon::copyWithNameIsCustom(const QString &name, bool isCustom) const
{
    // The copy keeps the library id and shares the handle block, so its tables come from the same
    // database medium as the original's.
    std::shared_ptr<MVXPrintMediaCanon> copy(new MVXPrintMediaCanon(*this));
    copy->_englishName = name;
    // With an empty name this has no effect on mediaName, which then still gives the localized
    // name copied from the original.
    copy->_descriptiveName = name;
    copy->_iccProfiles.clear();
    // The cached qualities carry the original's profiles, so they must go together with the
    // cleared profile list.
    copy->_qualities.reset();
    copy->setCustom(isCustom);
    copy->setGroupName({});
    copy->setBaseMediaName({});
    copy->parseVendorFromStringDefaultVendorDefaultLogo(name, QStringLiteral("Unknown"),
                                                        QStringLiteral("mediamanager-unknown-tab"));
    return copy;
}

QByteArray MVXPrintMediaCanon::mediaID() const
{
    // Makes a copy of the bytes, so the result stays valid after the medium is gone.
    return QByteArray(reinterpret_cast<const char *>(_id.data()), qsizetype(_id.size()));
}

QByteArray MVXPrintMediaCanon::inputGammaTable() const
{
    return table("QLN_TableInputGamma", [this](void *buffer, uint32_t *length) {
        // Takes neither the id nor a quality, so media that share a handle block ask for the same
        // table.
        return int(QLN_TableInputGamma(MVXCanonHandle::block(*_context), 0, buffer, length));
    });
}

QByteArray MVXPrintMediaCanon::CSCTableForQuality(const MVXQualityResolution &pair) const
{
    const QLN_QUALITY q = quality(pair);
    return table("QLN_TableCSC", [this, &q](void *buffer, uint32_t *length) {
        // Called directly because its arguments differ in number and order from those that
        // qualityTable passes.
        return int(QLN_TableCSC(MVXCanonHandle::block(*_context), kTableMode, 1, kColourFamily, id(), &q, buffer,
                                length));
    });
}

QByteArray MVXPrintMediaCanon::outputGammaTableForQuality(const MVXQualityResolution &pair) const
{
    // The library function itself is handed over as the call, so the name beside it must be
    // changed with it. The three getters below work the same way.
    return qualityTable("QLN_TableOutputGamma", QLN_TableOutputGamma, *_context, id(), pair);
}

QByteArray MVXPrintMediaCanon::resolutionConversionTableForQuality(const MVXQualityResolution &pair) const
{
    return qualityTable("QLN_TableResConv", QLN_TableResConv, *_context, id(), pair);
}

QByteArray MVXPrintMediaCanon::errorDiffusionTableForQuality(const MVXQualityResolution &pair) const
{
    return qualityTable("QLN_TableED", QLN_TableED, *_context, id(), pair);
}

QByteArray MVXPrintMediaCanon::indexDataTableForQuality(const MVXQualityResolution &pair) const
{
    return qualityTable("QLN_TableIndexData", QLN_TableIndexData, *_context, id(), pair);
}

// Compares what the medium is, not how it is set up: profiles and paper sources take no part, so
// two media that differ only there are equal. The custom flag and the shown name do count, which
// sets a renamed copy apart.
bool MVXPrintMediaCanon::isEqual(const MVXPrintMediaCanon &other) const
{
    return this == &other
           || (_optionBits == other._optionBits && _finisherBits == other._finisherBits
               && _defaultFinisherBits == other._defaultFinisherBits && _printQualityBits == other._printQualityBits
               && _marginFlag == other._marginFlag && isCustom() == other.isCustom()
               && mediaName() == other.mediaName() && _id == other._id);
}

quint64 MVXPrintMediaCanon::hash() const
{
    // Types 1 and 2 give 65536 + 2 = 65538, so the pair stays distinct before the other values are
    // mixed in.
    quint64 value = (quint64(_cpcaType) << 16 | _cpcaTypeEx);
    for (int word = 0; word < 4; ++word)
        value ^= qFromUnaligned<quint32>(_id.data() + 4 + 4 * word);
    // Every value mixed in is compared by isEqual or follows from the id, so equal media hash
    // alike. A field added here must be added there too.
    return value ^ _optionBits ^ _marginFlag ^ _finisherBits ^ _defaultFinisherBits ^ _printQualityBits
           ^ quint64(isCustom()) ^ quint64(qHash(mediaName()));
}
