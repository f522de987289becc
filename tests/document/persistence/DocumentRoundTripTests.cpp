/*
 * Saves documents, reads them back and demands the same content, from cell positions down to the
 * stored attributes and links. The first test takes one document through several layouts and
 * compares its cells with those a separate read-only context finds in the file. The second applies
 * a table of user edits to a new document for each pairing of paper and layout, closes it and
 * opens it again. It compares both what the model's getters show and a full text dump of the
 * object graph, so a value lost behind a getter's default still turns up.
 */
#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXGuideLine.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXPage.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/NotificationQueue.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/RelationshipDescription.h"

#include "FakeDocumentShell.h"
#include "FakePaperSourceDirectory.h"
#include "FakeMainWindow.h"
#include "FakeStartWizard.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// One cell as a reader of the file sees it: where it is, what it shows and how.
struct CellRecord
{
    qsizetype page;
    qsizetype image; // index among the section's images; -1: none
    QRectF frame;
    float rotation;
    qint32 z;
    QPointF origin;
    float scale;
    // The two floats are compared exactly; Qt compares the rectangle and the point with its fuzzy
    // equality.
    friend bool operator==(const CellRecord &, const CellRecord &) = default;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CellRecord.
// Without it a failed comparison would print raw bytes.
void PrintTo(const CellRecord &c, std::ostream *os)
{
    *os << "page " << c.page << " image " << c.image << " (" << c.frame.x() << ", " << c.frame.y() << ", "
        << c.frame.width() << " x " << c.frame.height() << ") rot " << c.rotation << " z " << c.z;
}

// Turns the cells into plain values, page by page in the order of sortedCells(). An image becomes
// its index in the section, because objects from two contexts cannot be compared by pointer.
QList<CellRecord> cellsOf(MVXDocument *document)
{
    QList<CellRecord> records;
    const QList<MVXImage *> images = document->currentSection()->images();
    const QList<MVXPage *> pages = document->pages();
    for (qsizetype p = 0; p < pages.size(); ++p) {
        for (const MVXCell *cell : pages.at(p)->sortedCells()) {
            const MVXImageContent *content = cell->imageContent();
            // A cell without image content gets -1, a zero origin and scale 0, so an empty cell
            // differs from one showing image 0.
            records.append({p, content ? images.indexOf(content->image()) : -1, cell->frame(), cell->rotationValue(),
                            cell->zValue(), content ? content->origin() : QPointF(),
                            content ? content->scaleValue() : 0.0f});
        }
    }
    return records;
}

// The cells and image files of the document at `path`, read by a reader of its own.
QList<CellRecord> cellsInFile(const QString &path, QStringList *files = nullptr)
{
    auto opened = store::ManagedObjectContext::open(gen::documentModel(), path,
                                                    store::ManagedObjectContext::OpenMode::ReadOnly);
    // The function returns a value, so it cannot use ASSERT. It records the failure and gives back
    // an empty list, which then differs from the expected cells.
    EXPECT_TRUE(opened.ok());
    if (!opened)
        return {};
    const QList<MVXDocument *> roots = opened.value()->fetch<MVXDocument>();
    EXPECT_EQ(roots.size(), 1);
    // The paths are appended in the section's image order; a caller that needs only the cells
    // passes nothing.
    if (files) {
        for (const MVXImage *image : roots.value(0)->currentSection()->images())
            *files << image->URL().toLocalFile();
    }
    // The records hold copies, so they stay valid when the context that read the file goes away on
    // return.
    return cellsOf(roots.value(0));
}

// A stored value as text that tells every two values apart (an infinite height too).
QString valueText(const store::AttributeDescription &attribute, const QVariant &value)
{
    // Keeps an unset value apart from an empty string or a zero.
    if (!value.isValid())
        return QStringLiteral("none");
    switch (attribute.type) {
    case store::AttributeType::Float:
        // Nine significant digits tell any two different floats apart: 0.1f becomes 0.100000001.
        // Infinity becomes "inf".
        return QString::number(double(value.toFloat()), 'g', std::numeric_limits<float>::max_digits10);
    case store::AttributeType::Date:
        // Milliseconds since the epoch do not depend on the time zone the value is held in.
        return QString::number(value.toDateTime().toMSecsSinceEpoch());
    case store::AttributeType::BinaryData:
        // The hash keeps the line short, however large the data is, and still changes with its
        // content.
        return QString::fromLatin1(QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha1).toHex());
    case store::AttributeType::Transformable: {
        // Sixteen bits per channel are kept; a colour's usual text form has only eight.
        const QRgba64 c = value.value<QColor>().rgba64();
        return QStringLiteral("rgba64(%1 %2 %3 %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    }
    default:
        return value.toString();
    }
}

// Every attribute and link of the objects reachable from `root`, one line each, an object named
// by the path along which it is first reached. Members of an unordered to-many are taken in the
// order of their own values, so that two graphs holding the same values give the same lines.
class StoredValues
{
public:
    // Works in two passes. name() must have finished before describe() runs, because a link may
    // lead to an object that is named later than the one being described.
    explicit StoredValues(const store::ManagedObject *root)
    {
        name(root, root->entity().name());
        for (const store::ManagedObject *object : std::as_const(_order))
            describe(object);
    }
    const QStringList &lines() const { return _lines; }

private:
    // The sort key for unordered members. It holds the object's own attributes and no links, since
    // following links from here could go round in circles.
    QString ownValues(const store::ManagedObject *object) const
    {
        QStringList values;
        for (const store::AttributeDescription *a : object->entity().attributes())
            values << valueText(*a, object->attributeValue(a->index));
        return object->entity().name() + values.join(' ');
    }

    QList<store::ManagedObject *> members(const store::ManagedObject *object,
                                         const store::RelationshipDescription &relationship) const
    {
        // A copy of the list, so sorting it leaves the relationship as it is. Both name() and
        // describe() take members from here, which keeps the numbers in the paths and the order of
        // the targets consistent.
        QList<store::ManagedObject *> list = object->relatedObjects(relationship.index);
        if (!relationship.ordered) {
            // Stable, so members with equal values keep the order in which the relationship gave
            // them.
            std::stable_sort(list.begin(), list.end(),
                             [this](const store::ManagedObject *a, const store::ManagedObject *b) {
                                 return ownValues(a) < ownValues(b);
                             });
        }
        return list;
    }

    // Breadth first, so that each object is named by its shortest path from the root.
    void name(const store::ManagedObject *root, const QString &rootPath)
    {
        QList<std::pair<const store::ManagedObject *, QString>> queue = {{root, rootPath}};
        // The queue grows inside the loop, so it is walked by index and its size is read again at
        // each step.
        for (qsizetype next = 0; next < queue.size(); ++next) {
            // Copies the entry: the appends below may move the list's storage and would leave a
            // reference dangling.
            const auto [object, path] = queue.at(next);
            // Skips empty to-one links and objects that already have a name. The second check is
            // also what ends the walk when links lead back, as a link and its inverse do.
            if (!object || _paths.contains(object))
                continue;
            _paths.insert(object, path);
            _order << object;
            for (const store::RelationshipDescription *r : object->entity().relationships()) {
                if (!r->toMany) {
                    queue.append({object->relatedObject(r->index), path + '.' + r->name});
                    continue;
                }
                const QList<store::ManagedObject *> list = members(object, *r);
                // A member's path carries its position, so the third one of a relationship `r`
                // reads "path.r[2]".
                for (qsizetype i = 0; i < list.size(); ++i)
                    queue.append({list.at(i), QStringLiteral("%1.%2[%3]").arg(path, r->name).arg(i)});
            }
        }
    }

    QString pathOf(const store::ManagedObject *object) const
    {
        // An empty link reads "none", which keeps it apart from a link to any object.
        return object ? _paths.value(object, QStringLiteral("(not reached)")) : QStringLiteral("none");
    }

    // Writes the entity name first, then the attributes, then the links, in the order the entity
    // lists them. Both graphs use the same model, so equal content gives equal lines at equal
    // positions.
    void describe(const store::ManagedObject *object)
    {
        const QString path = pathOf(object);
        _lines << path + QStringLiteral(" is a ") + object->entity().name();
        for (const store::AttributeDescription *a : object->entity().attributes())
            _lines << QStringLiteral("%1.%2 = %3").arg(path, a->name, valueText(*a, object->attributeValue(a->index)));
        for (const store::RelationshipDescription *r : object->entity().relationships()) {
            QStringList targets;
            if (r->toMany) {
                // Targets appear by path, so a link that leads to the wrong object shows even when
                // the number of members is right.
                for (const store::ManagedObject *member : members(object, *r))
                    targets << pathOf(member);
            } else {
                targets << pathOf(object->relatedObject(r->index));
            }
            _lines << QStringLiteral("%1.%2 -> %3").arg(path, r->name, targets.join(QStringLiteral(", ")));
        }
    }

    // Doubles as the set of visited objects during the walk.
    QHash<const store::ManagedObject *, QString> _paths;
    // Remembers the breadth-first order, because a QHash gives its keys in no dependable order.
    QList<const store::ManagedObject *> _order;
    QStringList _lines;
};

class DocumentRoundTrip : public ::testing::Test
{
protected:
    // Keeps a value of this variable in the caller's environment from influencing the test.
    DocumentRoundTrip() { qunsetenv("TARGET"); }
    ~DocumentRoundTrip() override
    {
        // The controller goes first, and the events posted meanwhile are delivered while the shell
        // and the folder still exist.
        controller.reset();
        QCoreApplication::sendPostedEvents();
    }

    // Seven image files of three shapes, as a file import hands them over.
    QList<MVXImportedImage> sevenImports()
    {
        // Landscape, portrait and square take turns: with i % 3, photos 0, 3 and 6 are 300 × 200,
        // photos 1 and 4 are 200 × 300, and 2 and 5 are 250 × 250.
        const QSize shapes[] = {{300, 200}, {200, 300}, {250, 250}};
        QList<MVXImportedImage> imports;
        for (int i = 0; i < 7; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(i));
            QImage bitmap(shapes[i % 3], QImage::Format_RGB32);
            // A new QImage has undefined pixels, so it is filled before it is saved.
            bitmap.fill(Qt::gray);
            EXPECT_TRUE(bitmap.save(path, "PNG"));
            imports << MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
        }
        return imports;
    }

    // A copy of the template `identifier`, or of `values`, becomes the section's layout.
    static void useLayout(MVXPersistentDocument *document, const QString &identifier, const QVariantMap &values)
    {
        store::ManagedObjectContext *context = document->managedObjectContext();
        MVXLayout *layout = nullptr;
        // Non-empty `values` win and `identifier` is then not looked at. A failed ASSERT ends only
        // this helper, not the test that called it.
        if (values.isEmpty()) {
            const MVXLayout *templateLayout = MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier(identifier);
            ASSERT_TRUE(templateLayout);
            // The template belongs to the shared manager. The document gets a copy in its own
            // context, so later edits of margins or padding do not reach the template.
            layout = templateLayout->copyToManagedObjectContext(context);
        } else {
            layout = *MVXLayout::insertInManagedObjectContextWithValues(context, values);
        }
        document->document()->currentSection()->setLayout(layout);
    }

    QTemporaryDir dir;
    FakeDocumentShell shell;
    // Built from `shell`, so it has to be declared after it.
    std::unique_ptr<MVXDocumentController> controller = std::make_unique<MVXDocumentController>(shell);
};

TEST_F(DocumentRoundTrip, SevenImagesThroughEveryLayoutComeBackInTheSameCells)
{
    MVXPersistentDocument *document = controller->newDocument();
    auto *wizard = dynamic_cast<FakeStartWizard *>(document->windowControllers().value(0));
    ASSERT_TRUE(wizard);
    // The new document starts with a wizard as its window controller; finishing it supplies
    // printer, media and page size.
    wizard->finish({"Printer_A", "Glossy", "Sheet", "Standard", "A4", QSizeF(595.2756, 841.8898), false});
    document->undoManager()->setGroupsByEvent(false);
    MVXDocument *root = document->document();
    ASSERT_TRUE(root);

    // Names no page and passes the largest quint64 as index with an empty point, leaving the
    // placing to the document.
    root->addImagesToPageAtImageIndexMousePosition(sevenImports(), nullptr, ~quint64(0), {});
    ASSERT_EQ(root->currentSection()->images().size(), 7);
    EXPECT_EQ(document->undoManager()->undoActionName(), "adding images");

    const QVariantMap twoSlots = {
        {"kind", "custom"},
        {"identifier", "two_slots"},
        {"cellDefinitions", QVariantList{QVariantMap{{"x", 40}, {"y", 40}, {"width", 250}, {"height", 350}},
                                         QVariantMap{{"x", 300}, {"y", 40}, {"width", 250}, {"height", 350},
                                                     {"imageIndex", 1}}}},
    };
    struct Step
    {
        const char *kind;
        QString identifier;
        QVariantMap values;
    };
    // One document goes through these in turn, so each save must also replace what the layout
    // before left in the file. An entry has either an identifier or values.
    const Step steps[] = {
        {"grid", "grid_4up", {}},     {"pack", "pack_photo_package", {}}, {"free", "free", {}},
        {"bestfit", "bestfit", {}},   {"custom", {}, twoSlots},
    };
    const QString path = dir.filePath("round trip.folvio");
    // The kinds that were really laid out. It tells a layout that passed from one that was
    // skipped.
    QStringList laidOut;
    QList<CellRecord> saved;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.kind);
        {
            // Layouts still being written answer the protocol with this assertion.
            LogCapture log;
            useLayout(document, step.identifier, step.values);
            if (log.count("method must be implemented by subclasses") > 0)
                continue;
        }
        laidOut << step.kind;
        saved = cellsOf(root);
        // The count is fixed only for the grid, which gives each of the seven pictures one cell.
        if (QStringLiteral("grid") == step.kind) {
            EXPECT_EQ(saved.size(), 7);
        }
        // Decided by the URL and not by the step number, because earlier steps may have been
        // skipped. The first save names the file, later ones write to the same path.
        const platform::Result<void> written = document->fileURL().isEmpty()
                                                   ? document->saveDocumentAs(QUrl::fromLocalFile(path))
                                                   : document->saveDocument();
        ASSERT_TRUE(written.ok()) << qPrintable(written.error().toString());
        // Reads the file while the document is still open, so the result comes from the disk and
        // not from the live objects.
        EXPECT_EQ(cellsInFile(path), saved);
    }
    // Without this the test would pass even if every layout had been skipped.
    ASSERT_TRUE(laidOut.contains("grid"));
    // Puts the list of tested layouts into gtest's report.
    RecordProperty("laidOut", laidOut.join(' ').toStdString());
    platform::NotificationQueue::defaultQueue().flush();
    QCoreApplication::sendPostedEvents();

    // Closed and opened again: the document window, the same cells, the same files.
    document->close();
    QCoreApplication::sendPostedEvents();
    auto reopened = controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(reopened.ok()) << qPrintable(reopened.error().toString());
    ASSERT_TRUE(dynamic_cast<FakeMainWindow *>((*reopened)->mainWindowController()));
    // `saved` holds the cells of the last layout that was saved, which is the state the file was
    // left in.
    EXPECT_EQ(cellsOf((*reopened)->document()), saved);
    QStringList files;
    cellsInFile(path, &files);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(files.value(i), dir.filePath(QStringLiteral("photo%1.png").arg(i)));
}

MVXCell *cellAt(MVXDocument &document, qsizetype page, qsizetype index)
{
    // Counts in the order of sortedCells(), so an edit that changes z can change which cell an
    // index means. The page must exist, as its pointer is followed; a cell index out of range
    // gives null.
    return document.pages().value(page)->sortedCells().value(index);
}

// The values as one line, for a table row to show what it set.
template<typename... Values>
QString joined(const Values &...values)
{
    // The fold below converts each value through QVariant and appends it, so joined(2, 7.5f) gives
    // "2 7.5".
    QStringList parts;
    (parts << ... << QVariant::fromValue(values).toString());
    return parts.join(' ');
}

QString borderText(const MVXCellBorderSettings &b)
{
    const MVXEdgeInsets w = b.borderWidths();
    // HexArgb keeps the transparency: the colour (200, 30, 60, 180) reads #b4c81e3c. The shorter
    // default form would hide a lost alpha value.
    return joined(b.borderType(), b.borderColor().name(QColor::HexArgb), b.borderOverlap(), b.borderFrame(),
                  b.borderBackside(), w.top, w.left, w.bottom, w.right, b.useSameWidths());
}

TEST_F(DocumentRoundTrip, EveryValueTheUserSetsComesBackFromTheFile)
{
    MVXCellBorderSettings ownBorder;
    ownBorder.setBorderType(2);
    ownBorder.setBorderColor(QColor::fromRgb(200, 30, 60, 180));
    ownBorder.setBorderOverlap(1.5);
    ownBorder.setBorderFrame(20.25);
    ownBorder.setBorderBackside(10.5);
    MVXCellBorderSettings sectionBorder;
    sectionBorder.setBorderType(1);
    sectionBorder.setBorderColor(QColor::fromRgb(10, 120, 240));
    // Four different widths, so edges that get swapped or merged on the way through the file are
    // noticed.
    sectionBorder.setBorderWidths({3.5, 4.25, 5.0, 6.75});
    sectionBorder.setUseSameWidths(false);

    // Each edit as the user makes it, and what the document shows of it.
    struct Edit
    {
        const char *what;
        // Both functions take the document as an argument and hold no objects of their own, so
        // `shown` can be run on the original and on the reopened document alike.
        std::function<void(MVXDocument &)> make;
        std::function<QString(MVXDocument &)> shown;
        // Other layouts place the cells themselves and apply the section's border.
        bool freeLayoutOnly = false;
    };
    // Looked up afresh at each call, since the print info and section of the reopened document are
    // other objects.
    const auto info = [](MVXDocument &d) { return d.printInfo(); };
    const auto section = [](MVXDocument &d) { return d.currentSection(); };
    // The order matters: edits add up on the same document, and the cell edits find their cells by
    // index after earlier edits have taken effect.
    const Edit edits[] = {
        {"printer", [&](MVXDocument &d) { info(d)->setPrinterName("Epson_SC_P900"); },
         [&](MVXDocument &d) { return info(d)->printerName(); }},
        {"media", [&](MVXDocument &d) { info(d)->setPrintMedia("Velvet Fine Art"); },
         [&](MVXDocument &d) { return info(d)->printMedia(); }},
        {"paper source", [&](MVXDocument &d) { info(d)->setPrintSource("Roll Paper"); },
         [&](MVXDocument &d) { return info(d)->printSource(); }},
        {"quality", [&](MVXDocument &d) { info(d)->setPrintQuality("Max Quality"); },
         [&](MVXDocument &d) { return info(d)->printQuality(); }},
        {"size name", [&](MVXDocument &d) { info(d)->setPrintSizeName("Roll 17 in"); },
         [&](MVXDocument &d) { return info(d)->printSizeName(); }},
        {"borderless", [&](MVXDocument &d) { info(d)->setPrintBorderlessValue(true); },
         [&](MVXDocument &d) { return joined(info(d)->printBorderlessValue(), d.printingMargins().top); }},
        {"finest details", [&](MVXDocument &d) { info(d)->setPrintFinestDetailsValue(true); },
         [&](MVXDocument &d) { return joined(info(d)->printFinestDetailsValue()); }},
        {"rendering intent", [&](MVXDocument &d) { info(d)->setRenderingIntentValue(2); },
         [&](MVXDocument &d) { return joined(info(d)->effectiveRenderingIntent()); }},
        {"black point flags", [&](MVXDocument &d) { info(d)->setBlackPointFlagsValue(0b10100); },
         [&](MVXDocument &d) {
             // Shows the stored flags (0b10100 is 20) as well as the setting derived from them.
             return joined(info(d)->blackPointFlagsValue(), info(d)->effectiveBlackPointCompensation());
         }},
        {"crop marks",
         [&](MVXDocument &d) {
             info(d)->setCropMarkModeValue(2);
             info(d)->setCropMarkIndentValue(7.5f);
         },
         [&](MVXDocument &d) { return joined(info(d)->cropMarkModeValue(), info(d)->cropMarkIndentValue()); }},
        {"copies", [&](MVXDocument &d) { info(d)->setNumberOfCopiesValue(12); },
         [&](MVXDocument &d) { return joined(info(d)->numberOfCopiesValue()); }},
        {"page range",
         [&](MVXDocument &d) {
             info(d)->setPagesAllValue(false);
             info(d)->setPagesFromValue(2);
             info(d)->setPagesToValue(3);
         },
         [&](MVXDocument &d) {
             return joined(info(d)->pagesAllValue(), info(d)->pagesFromValue(), info(d)->pagesToValue());
         }},
        {"automatic cutting", [&](MVXDocument &d) { info(d)->setAutoCutModeValue(2); },
         [&](MVXDocument &d) { return joined(info(d)->autoCutModeValue()); }},
        {"fitting",
         [&](MVXDocument &d) {
             // Toggled rather than set, so the result differs from the start whatever the defaults
             // are.
             d.setRotateToFitValue(!d.rotateToFitValue());
             d.setScaleToFitValue(!d.scaleToFitValue());
         },
         [&](MVXDocument &d) { return joined(d.rotateToFitValue(), d.scaleToFitValue()); }},
        {"meta texts",
         [&](MVXDocument &d) {
             section(d)->setShowFilenamesValue(true);
             section(d)->setShowCreationDatesValue(true);
         },
         [&](MVXDocument &d) {
             return joined(section(d)->showFilenamesValue(), section(d)->showCreationDatesValue());
         }},
        {"section border", [&](MVXDocument &d) { section(d)->setBorderSettings(sectionBorder); },
         [&](MVXDocument &d) { return borderText(section(d)->borderSettings()); }},
        {"layout margins and padding",
         [&](MVXDocument &d) {
             section(d)->layout()->setMargins({11.5, 12.5, 13.5, 14.5});
             section(d)->layout()->setPadding({3.25, 4.75});
         },
         [&](MVXDocument &d) {
             const MVXLayout *l = section(d)->layout();
             // Includes the identifier, so a document that came back with another layout fails
             // here even if the margins agree.
             return joined(l->identifier(), l->marginTopValue(), l->marginLeftValue(), l->marginBottomValue(),
                           l->marginRightValue(), l->horizontalPaddingValue(), l->verticalPaddingValue());
         }},
        {"cell frame, rotation and z",
         [&](MVXDocument &d) {
             // Moved and turned at its size: the free layout shrinks a cell to its picture.
             MVXCell *cell = cellAt(d, 0, 0);
             cell->setFrameAndRotationAndZ({QPointF(30.5, 40.25), cell->frame().size()}, 12.5, 9);
         },
         [&](MVXDocument &d) {
             // The highest z: the cell the edit brought to the front.
             const MVXCell *c = d.pages().constFirst()->sortedCells().constLast();
             const QRectF f = c->frame();
             return joined(f.x(), f.y(), f.width(), f.height(), c->rotationValue(), c->zValue());
         },
         true},
        {"cell's own border", [&](MVXDocument &d) { cellAt(d, 0, 0)->setBorderSettings(ownBorder); },
         [&](MVXDocument &d) { return borderText(cellAt(d, 0, 0)->borderSettings()); }, true},
        {"cell follows the section's border", [&](MVXDocument &d) { cellAt(d, 0, 1)->setUseGlobalBorderValue(true); },
         [&](MVXDocument &d) { return joined(cellAt(d, 0, 1)->useGlobalBorderValue()); }, true},
        {"picture placement",
         [&](MVXDocument &d) {
             MVXImageContent *content = cellAt(d, 0, 1)->imageContent();
             // Zoomed in past the fitting size, as the canvas lets the user.
             content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
                 {-12.25, 7.5}, content->scaleValue() * 3.0, 90, true, true);
             content->setContentModeValue(2);
             content->setRotationChangedByUserValue(true);
             content->setSizeChangedByUserValue(true);
         },
         [&](MVXDocument &d) {
             // Shows the resulting rectangle, so origin and scale are checked by their combined
             // effect; the raw attributes are compared in the dump.
             const MVXImageContent *c = cellAt(d, 0, 1)->imageContent();
             const QRectF r = c->contentRect();
             return joined(r.x(), r.y(), r.width(), r.height(), c->rotationValue(), c->mirroredVerticallyValue(),
                           c->mirroredHorizontallyValue(), c->contentModeValue(), c->rotationChangedByUserValue(),
                           c->sizeChangedByUserValue());
         }},
        {"image colour profile", [&](MVXDocument &d) { section(d)->images().at(3)->setColorProfile("Display P3"); },
         [&](MVXDocument &d) { return section(d)->images().at(3)->colorProfile(); }},
        {"cut marks",
         [&](MVXDocument &d) {
             d.pages().constLast()->addCutMarkAtManual(300.5f, true);
             d.pages().constLast()->addCutMarkAtManual(610.25f, false);
         },
         [&](MVXDocument &d) {
             // The marks are joined in the order the page lists them, so a change of order counts
             // as a difference.
             QStringList marks;
             for (const MVXCutMark *mark : d.pages().constLast()->cutmarks())
                 marks << joined(mark->snappedPosition(), mark->manualCutline());
             return marks.join(", ");
         }},
        {"guides",
         [&](MVXDocument &d) {
             d.pages().constLast()->createNewGuideLineAtIsHorizontal(123.25, true);
             d.pages().constLast()->createNewGuideLineAtIsHorizontal(45.5, false);
         },
         [&](MVXDocument &d) {
             QStringList guides;
             for (const MVXGuideLine *guide : d.pages().constLast()->guides())
                 guides << joined(guide->positionValue(), guide->isHorizontalValue());
             return guides.join(", ");
         }},
    };

    // The first slot also sets rotation, resolution and content mode, while the second has only a
    // frame and an image index.
    const QVariantMap turnedSlots = {
        {"kind", "custom"},
        {"identifier", "turned_slots"},
        {"cellDefinitions",
         QVariantList{QVariantMap{{"x", 40}, {"y", 40}, {"width", 250}, {"height", 350}, {"rotation", 90},
                                  {"resolution", 300}, {"contentMode", 1}},
                      QVariantMap{{"x", 300}, {"y", 420}, {"width", 250}, {"height", 350}, {"imageIndex", 1}}}},
    };
    struct Variant
    {
        QSizeF paper;
        QString layout;
        QVariantMap layoutValues;
    };
    // Several sheets, and a roll of infinite height on which the pictures share one page.
    const QSizeF a3(841.8898, 1190.5512);
    const QSizeF roll(1224.5, std::numeric_limits<double>::infinity());
    // Each entry gets a document and a file of its own. The layout name is empty where values
    // describe the layout.
    const Variant variants[] = {
        {a3, "free", {}},
        {roll, "free", {}},
        {a3, "grid_4up", {}},
        {a3, "pack_photo_package", {}},
        {a3, "bestfit", {}},
        {a3, "bestcut_gw", {}},
        {a3, "free_gw", {}},
        {roll, "bestfit", {}},
        {a3, {}, turnedSlots},
    };
    // The printer the edits choose is installed: opening reads its margins and lays out
    // again the layouts that follow them.
    FakePaperSourceDirectory printers;
    // The names given to addPaperSource must match those the "printer" and "paper source" edits
    // set. Normal and borderless margins differ on every side, so the "borderless" edit, which
    // also shows the top printing margin, can tell which set is used.
    FakePaperSourceDirectory::Source rollSource;
    rollSource.margins = {5, 6, 7, 8};
    rollSource.marginExtents = {1, 1, 1, 1};
    rollSource.borderlessMargins = {2, 3, 4, 5};
    printers.addPaperSource("Epson_SC_P900", "Roll Paper", rollSource);
    for (const Variant &variant : variants) {
        const QSizeF paper = variant.paper;
        SCOPED_TRACE(paper.height());
        SCOPED_TRACE(variant.layout.toStdString());
        MVXPersistentDocument *document = controller->newDocument();
        auto *wizard = dynamic_cast<FakeStartWizard *>(document->windowControllers().value(0));
        ASSERT_TRUE(wizard);
        wizard->finish({"Printer_A", "Glossy", "Sheet", "Standard", "A4", QSizeF(595.2756, 841.8898), false});
        MVXDocument *root = document->document();
        ASSERT_TRUE(root);
        // Paper and layout are set before the images arrive, so the pictures are placed by the
        // layout under test.
        root->setPageSize(paper);
        useLayout(document, variant.layout, variant.layoutValues);
        root->addImagesToPageAtImageIndexMousePosition(sevenImports(), nullptr, ~quint64(0), {});
        // Where the user places the cells, one of them goes onto a page of its own (a roll has one).
        if (root->currentSection()->layout()->isFreeLayout()) {
            root->createNewPageAfter(root->pages().constLast());
            // Read again from the document instead of assuming that a page was added. The moved
            // cell is the last of the first page in sortedCells() order.
            MVXPage *last = root->pages().constLast();
            root->moveCellsToPage({root->pages().constFirst()->sortedCells().constLast()}, last);
        }
        // The edits address cells 0 and 1 of the first page and would follow null pointers without
        // them.
        ASSERT_GE(root->pages().constFirst()->sortedCells().size(), 2);

        for (const Edit &edit : edits) {
            SCOPED_TRACE(edit.what);
            if (edit.freeLayoutOnly && !root->currentSection()->layout()->isFreeLayout())
                continue;
            // Guards the test itself: an edit that sets what was already there could not show that
            // the value was saved.
            const QString before = edit.shown(*root);
            edit.make(*root);
            // Each edit leaves a value other than the one the document had.
            EXPECT_NE(edit.shown(*root).toStdString(), before.toStdString());
        }
        EXPECT_EQ(root->isRollPaper(), std::isinf(paper.height()));

        // The difference of the addresses is the variant's index, which works because the loop
        // variable is a reference into the array.
        const QString path = dir.filePath(QStringLiteral("every value %1.folvio").arg(&variant - variants));
        const platform::Result<void> written = document->saveDocumentAs(QUrl::fromLocalFile(path));
        ASSERT_TRUE(written.ok()) << qPrintable(written.error().toString());
        // Collected only after the last edit, since a later edit may change what an earlier one
        // shows. Edits skipped for this layout are included too, so their untouched values must
        // also survive.
        QStringList shown;
        for (const Edit &edit : edits)
            shown << edit.shown(*root);
        // Taken before the document is closed; the lines are plain text and do not need its
        // objects any more.
        const QStringList saved = StoredValues(root).lines();
        document->close();
        QCoreApplication::sendPostedEvents();

        auto reopened = controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
        ASSERT_TRUE(reopened.ok()) << qPrintable(reopened.error().toString());
        MVXDocument *opened = (*reopened)->document();
        ASSERT_TRUE(opened);
        for (std::size_t i = 0; i < std::size(edits); ++i) {
            SCOPED_TRACE(edits[i].what);
            EXPECT_EQ(edits[i].shown(*opened).toStdString(), shown.at(qsizetype(i)).toStdString());
        }
        const QStringList read = StoredValues(opened).lines();
        // Runs to the longer list. value() gives an empty string past the end, so a missing or
        // additional line fails as well, and each difference is printed with its own path.
        for (qsizetype i = 0; i < std::max(saved.size(), read.size()); ++i)
            EXPECT_EQ(read.value(i).toStdString(), saved.value(i).toStdString());
        (*reopened)->close();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace
