/*
 * Exercises managed objects in memory: defaults, checked setters, unknown keys, late insertion,
 * fetch order, URIs and deletion. The tests share the fixture's context and its helpers for making
 * objects and reading their relationships, and none of them saves, so what they expect must hold
 * as soon as a call returns. The inserts and faults counters of Book show that an insertion or a
 * deletion was noticed exactly once. Where a refusal is also logged, a LogCapture is created
 * before the call whose lines it counts.
 */
#include "StoreTestModel.h"

#include "LogCapture.h"

#include "platform/store/StoreError.h"

#include <QColor>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace store;

using ObjectTest = LibraryTest;

TEST_F(ObjectTest, NewObjectsHoldTheModelDefaults)
{
    Book *b = book("Dune");
    EXPECT_EQ(b->valueForKey("pages"), QVariant::fromValue(qint32(100)));
    EXPECT_EQ(b->valueForKey("price"), QVariant::fromValue(0.5f));
    EXPECT_EQ(b->valueForKey("available"), QVariant(true));
    // An attribute without a value reads as an invalid QVariant; compare smallValue below, which
    // reads as zero.
    EXPECT_FALSE(b->valueForKey("published").isValid());
    // Scalar wrapper keys read "no value" as zero.
    EXPECT_EQ(b->valueForKey("smallValue"), QVariant::fromValue(qint16(0)));
    EXPECT_EQ(b->inserts, 1);
}

// One book goes through the whole table, so each case starts from what the earlier ones stored. An
// accepted value must read back in the attribute's own type, and a refused one must leave the
// previous value in place.
TEST_F(ObjectTest, SettersCheckTypesAndRefuseNaN)
{
    Book *b = book("Dune");
    struct Case
    {
        const char *key;
        QVariant value;
        StoreErrorCode error; // 0: accepted
        // Read for accepted cases only; refused ones are compared with the value held before the
        // call.
        QVariant stored;
    };
    // The odd 123 milliseconds show that a date keeps its fraction of a second.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    // Infinity is a legal price, but 1e39 is refused: it exceeds the float maximum of about 3.4e38
    // and must not turn into infinity unnoticed. For the 16-bit small, 70000 lies above 32767 and
    // -40000 below -32768. An empty QVariant clears title, whereas an invalid QDateTime is a wrong
    // value for published. shelf is a relationship, so a number cannot be its value.
    const Case cases[] = {
        {"price", 0.1, StoreErrorCode(0), QVariant::fromValue(0.1f)},
        {"price", qInf(), StoreErrorCode(0), QVariant::fromValue(std::numeric_limits<float>::infinity())},
        {"price", -qInf(), StoreErrorCode(0), QVariant::fromValue(-std::numeric_limits<float>::infinity())},
        {"price", qQNaN(), StoreErrorCode::InvalidValue, {}},
        {"price", QVariant::fromValue(2.75f), StoreErrorCode(0), QVariant::fromValue(2.75f)},
        {"price", QVariant::fromValue(std::nanf("")), StoreErrorCode::InvalidValue, {}},
        {"price", 1e39, StoreErrorCode::InvalidValue, {}},
        {"price", QVariant::fromValue(qint16(-3)), StoreErrorCode(0), QVariant::fromValue(-3.0f)},
        {"price", "cheap", StoreErrorCode::InvalidValue, {}},
        {"pages", 7, StoreErrorCode(0), QVariant::fromValue(qint32(7))},
        {"pages", 8.0, StoreErrorCode(0), QVariant::fromValue(qint32(8))},
        {"pages", QVariant::fromValue(2.5f), StoreErrorCode::InvalidValue, {}},
        {"pages", QVariant::fromValue(qint16(9)), StoreErrorCode(0), QVariant::fromValue(qint32(9))},
        {"small", 70000, StoreErrorCode::InvalidValue, {}},
        {"small", -40000, StoreErrorCode::InvalidValue, {}},
        {"available", false, StoreErrorCode(0), QVariant(false)},
        {"published", date, StoreErrorCode(0), date},
        {"published", QDateTime(), StoreErrorCode::InvalidValue, {}},
        {"tint", QColor(Qt::red), StoreErrorCode(0), QColor(Qt::red)},
        {"tint", QByteArray("red"), StoreErrorCode::InvalidValue, {}},
        {"title", QVariant(), StoreErrorCode(0), QVariant()},
        {"nonsense", 1, StoreErrorCode::UnknownKey, {}},
        {"shelf", 3, StoreErrorCode::InvalidValue, {}},
    };
    LogCapture unknownKeys;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.toString().toStdString());
        const QVariant before = b->valueForKey(c.key);
        platform::Result<void> r = b->setValueForKey(c.key, c.value);
        if (c.error == StoreErrorCode(0)) {
            ASSERT_TRUE(r.ok()) << qPrintable(r.error().description);
            EXPECT_EQ(b->valueForKey(c.key), c.stored);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().domain, StoreErrorDomain);
            EXPECT_EQ(r.error().code, int(c.error));
            // An unknown key has no value that could have changed, and reading it would only log
            // again.
            if (c.error != StoreErrorCode::UnknownKey) {
                EXPECT_EQ(b->valueForKey(c.key), before);
            }
        }
    }
    // The index setter of the generated accessors refuses NaN with a log line, never stores it.
    LogCapture log;
    // No result is looked at here, so the log line is the sign of the refusal. Its capture starts
    // after the table, which keeps the NaN cases above out of the count. The price held at this
    // point is -3, from the last accepted price case.
    b->setAttributeValue(attributeIndex(b, "price"), QVariant::fromValue(std::nanf("")));
    EXPECT_FALSE(std::isnan(b->valueForKey("price").toFloat()));
    EXPECT_EQ(log.count("NaN"), 1);
}

TEST_F(ObjectTest, UnknownKeysAnswerNothingAndTellTheLog)
{
    Book *b = book("Dune");
    LogCapture log;
    EXPECT_FALSE(b->valueForKey("nonsense").isValid());
    EXPECT_FALSE(b->hasKey("nonsense"));
    // label is neither an attribute nor a relationship of the model, so hasKey also answers for
    // keys beyond those.
    EXPECT_TRUE(b->hasKey("label"));
    EXPECT_TRUE(b->hasKey("pagesValue"));
    EXPECT_FALSE(b->hasKey("titleValue")); // strings have no scalar wrapper
    EXPECT_FALSE(b->setPrimitiveValueForKey("chapters", 1).ok());
    // The one line comes from valueForKey; hasKey asks about the same key without logging.
    EXPECT_EQ(log.count("nonsense"), 1);
}

TEST_F(ObjectTest, DetachedObjectsAreInsertedLater)
{
    // The caller owns the object until insertObject takes it over. Until then it has no ID and no
    // URI, though its attributes can already be set.
    std::unique_ptr<ManagedObject> detached = storeTestModel().entity("Novel")->instantiate();
    ASSERT_TRUE(detached);
    EXPECT_FALSE(detached->objectID().isValid());
    EXPECT_TRUE(detached->uriRepresentation().isEmpty());
    EXPECT_TRUE(detached->setValueForKey("genre", "SF").ok());
    // Relationships link inserted objects only.
    ManagedObject *shelf = insert("Shelf");
    LogCapture log;
    EXPECT_FALSE(detached->setValueForKey("shelf", QVariant::fromValue(shelf)).ok());

    // insertObject takes a pointer to Book, so ownership is moved through release() and a cast,
    // which relies on the test model creating Novel objects as Book. detached is null afterwards;
    // the context owns the object and novel only points to it.
    Book *novel = context.insertObject(std::unique_ptr<Book>(static_cast<Book *>(detached.release())));
    ASSERT_TRUE(novel);
    EXPECT_EQ(novel->inserts, 1);
    EXPECT_TRUE(novel->objectID().isValid());
    EXPECT_EQ(novel->valueForKey("genre"), QVariant("SF"));
    EXPECT_EQ(context.fetchObjects("Book"), QList<ManagedObject *>({novel}));
    // Publication is abstract, so both ways of creating one give null, as does an unknown entity
    // name.
    EXPECT_EQ(storeTestModel().entity("Publication")->instantiate(), nullptr);
    EXPECT_EQ(context.insertNewObject("Publication"), nullptr);
    EXPECT_EQ(context.insertNewObject("Unknown"), nullptr);
}

TEST_F(ObjectTest, FetchIncludesSubentitiesInKeyOrderAndSkipsDeleted)
{
    ManagedObject *a = insert("Book", "a");
    ManagedObject *comic = insert("Comic", "comic");
    ManagedObject *novel = insert("Novel", "novel");
    ManagedObject *b = insert("Book", "b");
    // The order is that of insertion across all entities, not entity by entity: comic comes before
    // novel because it was inserted first.
    EXPECT_EQ(titles(context.fetchObjects("Book")), QStringList({"a", "comic", "novel", "b"}));
    EXPECT_EQ(titles(context.fetchObjects("Novel")), QStringList({"comic", "novel"}));
    // The next fetch must already leave the novel out, with no save in between.
    context.deleteObject(novel);
    EXPECT_EQ(titles(context.fetchObjects("Book")), QStringList({"a", "comic", "b"}));
    EXPECT_EQ(comic->entity().name(), "Comic");
    Q_UNUSED(a);
    Q_UNUSED(b);
}

TEST_F(ObjectTest, UrisResolveOnlyToLiveObjectsOfThisStore)
{
    ManagedObject *a = insert("Book", "a");
    ManagedObject *chapter = insert("Chapter", "c");
    const QUrl uri = a->uriRepresentation();
    EXPECT_EQ(uri.scheme(), "x-folvio-object");
    EXPECT_EQ(uri.toString(), QStringLiteral("x-folvio-object://%1/Book/%2")
                                  .arg(context.storeUuid().toString(QUuid::WithoutBraces))
                                  .arg(a->objectID().pk));
    EXPECT_EQ(context.objectWithURI(uri), a);
    EXPECT_EQ(context.objectWithURI(chapter->uriRepresentation()), chapter);

    const QString uuid = context.storeUuid().toString(QUuid::WithoutBraces);
    const QString pk = QString::number(a->objectID().pk);
    // Nearly all of these differ from the valid URI in a single point. Each object has exactly one
    // spelling: for a key of 1, "/01" is refused although it is the same number. The long run of
    // nines does not fit in 64 bits and must fail rather than wrap round to some other key.
    const QStringList refused{
        QStringLiteral("x-folvio-object://%1/Book/%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), pk),
        QStringLiteral("x-folvio-object://%1/Novel/%2").arg(uuid, pk),   // not its entity
        QStringLiteral("x-folvio-object://%1/Book/999").arg(uuid),
        QStringLiteral("x-folvio-object://%1/Nothing/%2").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1/Book/0%2").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1/Book/-%2").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1/Book/%2?x=1").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1/Book/%2#f").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1/Book/%2/").arg(uuid, pk),
        QStringLiteral("x-folvio-object://user@%1/Book/%2").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1:80/Book/%2").arg(uuid, pk),
        QStringLiteral("x-folvio-object://%1/Book/99999999999999999999").arg(uuid),
        QStringLiteral("file:///%1/Book/%2").arg(uuid, pk),
        QStringLiteral(""),
    };
    for (const QString &text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(context.objectWithURI(QUrl(text)), nullptr);
    }
    context.deleteObject(a);
    EXPECT_EQ(context.objectWithURI(uri), nullptr);
    ManagedObjectContext other(storeTestModel());
    // The chapter is still alive in its own context; a second context refuses it because it has a
    // store UUID of its own, even with the same model.
    EXPECT_EQ(other.objectWithURI(chapter->uriRepresentation()), nullptr);
}

TEST_F(ObjectTest, DeletedObjectsStayReadableAndTurnIntoFaults)
{
    Book *b = book("Dune");
    ManagedObject *shelf = insert("Shelf");
    ASSERT_TRUE(b->setValueForKey("shelf", QVariant::fromValue(shelf)).ok());
    // b stays a valid pointer after this, since the checks below still read it.
    context.deleteObject(b);
    EXPECT_TRUE(b->isDeleted());
    EXPECT_TRUE(b->isFault());
    EXPECT_FALSE(b->isInserted());
    EXPECT_EQ(b->faults, 1);
    EXPECT_EQ(b->valueForKey("title"), QVariant("Dune"));
    // Attributes survive the deletion but links do not: the relationship is cut on both sides, so
    // the shelf no longer lists the book either.
    EXPECT_EQ(related(b, "shelf"), nullptr);
    EXPECT_TRUE(members(shelf, "books").isEmpty());
    // A deleted object cannot be linked again.
    LogCapture log;
    EXPECT_FALSE(shelf->setValueForKey("books", QVariant::fromValue(QList<ManagedObject *>{b})).ok());
}
