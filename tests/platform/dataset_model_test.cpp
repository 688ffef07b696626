/*
 * Checks that DatasetModel shows a dataset's rows as a Qt item model and keeps in step while rows
 * are inserted, re-keyed and deleted, and while the dataset is closed, exchanged or destroyed. The
 * fixture's model is watched by a CheckedModel, which runs Qt's model tester on it and turns the
 * tester's warnings into test failures by way of a message handler. The tests change the dataset
 * and then compare the model with it, and signal spies tell single-row changes from resets.
 */
#include "platform/data_controls.h"
#include "tests/platform/platform_fixture.h"

#include <QSignalSpy>

namespace lexora::platform::testing {

namespace {
// A Qt message handler is a plain function pointer and carries no state, so this has to live
// outside CheckedModel.
QtMessageHandler chained = nullptr;

// Qt may pass a null category, so that is tested before the name is compared.
void failOnModelComplaint(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (context.category && QByteArray(context.category) == "qt.modeltest" && type >= QtWarningMsg)
        ADD_FAILURE() << "model check: " << message.toStdString();
    else if (chained)
        chained(type, context, message);
}
} // namespace

// In Warning mode the tester logs what it finds instead of failing through Qt Test or aborting,
// which is what lets the handler report it to GoogleTest.
CheckedModel::CheckedModel(QAbstractItemModel* model)
    : tester_(model, QAbstractItemModelTester::FailureReportingMode::Warning) {
    previous_ = qInstallMessageHandler(failOnModelComplaint);
    chained = previous_;
}

CheckedModel::~CheckedModel() {
    // The message handler belongs to the whole process. Checkers that overlap must end in the
    // reverse order of their construction, as locals and members do, or a wrong handler is left
    // installed.
    qInstallMessageHandler(previous_);
}

namespace {

class DatasetModelTest : public StoreTest {
protected:
    // Column 0 is the headword and column 1 the translation; expectInStep and the cell indexes in
    // the tests depend on this order.
    DatasetModelTest() {
        model.setFields({QStringLiteral("vag"), QStringLiteral("tarjome")});
        model.setDataSource(&source);
    }

    // The model shows exactly the dataset's rows, in its order.
    void expectInStep() {
        EXPECT_EQ(listed(model, 0), datasetRows(table, Column::Vag));
        EXPECT_EQ(listed(model, 1), datasetRows(table, Column::Tarjome));
    }

    // The model must be declared before its checker, which takes its address and has to be
    // destroyed first. Both exist before the constructor body runs, so attaching the data source
    // is already watched.
    DatasetModel model;
    CheckedModel check{&model};
};

TEST_F(DatasetModelTest, ShowsTheRowsInKeyOrderWithTheChosenFields) {
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(listed(model), QStringList({u"باب"_qs, u"تاج"_qs, u"جمل"_qs, u"دار"_qs}));
    EXPECT_EQ(model.index(3, 1).data().toString(), u"خانه"_qs);
    // The indicator marks the dataset's current row and no other.
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).toString().isEmpty());
    EXPECT_TRUE(model.headerData(1, Qt::Vertical).toString().isEmpty());
}

TEST_F(DatasetModelTest, FollowsInsertsPostsRekeysAndDeletes) {
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // With the cursor on row 1, the new row takes index 1 and the rows from there on move down.
    table.moveTo(1);
    table.insert(); // a new row stands where it was started
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.index(1, 0).data().toString(), QString());
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), u"*"_qs);
    table.change({.vag = u"ثوب"_qs});
    table.change({.tarjome = u"جامه"_qs});
    EXPECT_EQ(model.index(1, 0).data().toString(), u"ثوب"_qs); // the edit buffer shows
    table.post(); // ...and then takes its place in the order
    expectInStep();
    EXPECT_EQ(listed(model), QStringList({u"باب"_qs, u"تاج"_qs, u"ثوب"_qs, u"جمل"_qs, u"دار"_qs}));

    // Re-keying the first row moves it to the end.
    table.first();
    table.edit();
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), u"I"_qs);
    // The new headword sorts after all the others, so the row goes from index 0 to 4 and the
    // cursor goes with it.
    table.change({.vag = u"ياقوت"_qs});
    table.post();
    expectInStep();
    EXPECT_EQ(model.index(4, 0).data().toString(), u"ياقوت"_qs);
    EXPECT_EQ(table.currentPos(), 4);

    table.moveTo(0);
    table.deleteCurrent();
    expectInStep();
    EXPECT_EQ(model.rowCount(), 4);

    // One insert and one delete account for a count of 1 each. The bound of 2 also requires a
    // posted row that changes place to be announced as removed and inserted.
    EXPECT_GE(inserted.count(), 2);
    EXPECT_GE(removed.count(), 2);
    EXPECT_EQ(reset.count(), 0); // single rows never reset the whole list
}

TEST_F(DatasetModelTest, AnUnchangedNewRowGoesWhenTheCursorLeaves) {
    table.last();
    table.insert();
    EXPECT_EQ(model.rowCount(), 5);
    // Nothing was entered, so leaving the row drops it rather than posting an empty entry.
    table.first();
    EXPECT_EQ(model.rowCount(), 4);
    expectInStep();
}

TEST_F(DatasetModelTest, ARerunQueryAndAClosedDatasetResetTheModel) {
    QueryDataset& query = store.ADOQuery1;
    DatasetModel filtered;
    CheckedModel filteredCheck(&filtered);
    filtered.setFields({QStringLiteral("vag")});
    filtered.setDataSource(&store.DataSource4);
    EXPECT_EQ(filtered.rowCount(), 0); // closed until the first filter

    QSignalSpy reset(&filtered, &QAbstractItemModel::modelReset);
    query.close();
    query.open(DictionaryKind::ar2fa, u"ا"_qs);
    // The filter finds its letter anywhere in the headword: alef is in three of the four, and jeem
    // below ends one and begins another.
    EXPECT_EQ(listed(filtered), QStringList({u"باب"_qs, u"تاج"_qs, u"دار"_qs}));
    query.close();
    query.open(DictionaryKind::ar2fa, u"ج"_qs);
    EXPECT_EQ(listed(filtered), QStringList({u"تاج"_qs, u"جمل"_qs}));
    query.close();
    EXPECT_EQ(filtered.rowCount(), 0);
    // Two openings and the last close each replace the whole list.
    EXPECT_GE(reset.count(), 3);
}

TEST_F(DatasetModelTest, ChangingTheDataSourceShowsTheOtherDataset) {
    QSignalSpy current(&model, &DatasetModel::currentRowChanged);
    model.setDataSource(&store.DataSource3); // fa2ar: empty
    EXPECT_EQ(model.rowCount(), 0);
    // Stops here if no signal came, since last() needs a non-empty list.
    ASSERT_FALSE(current.isEmpty());
    // With no rows there is no current row, which is signalled as -1.
    EXPECT_EQ(current.last().at(0).toInt(), -1);
    model.setDataSource(&source);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(current.last().at(0).toInt(), 0);
}

TEST_F(DatasetModelTest, WritesThroughTheDatasetOnlyWhenEditable) {
    const QModelIndex cell = model.index(2, 1);
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(cell, u"x"_qs));
    EXPECT_EQ(table.state(), Dataset::State::Browse);

    model.setEditable(true);
    // Only the current row is written; an unchanged value is no edit.
    EXPECT_FALSE(model.setData(cell, u"x"_qs));
    EXPECT_EQ(table.currentPos(), 0);
    table.moveTo(2);
    // Writing the value that is already there reports success but starts no edit, so the dataset
    // stays in Browse; the different value below moves it to Edit.
    EXPECT_TRUE(model.setData(cell, u"شتر"_qs));
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    EXPECT_TRUE(model.setData(cell, u"شتر، اشتر"_qs));
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    table.post();
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag = 'جمل'"_qs), u"شتر، اشتر"_qs);
}

TEST_F(DatasetModelTest, ADestroyedDatasetLeavesAnEmptyModel) {
    // A store of its own on the same database, so that it can be destroyed while the model is
    // still attached to its data source.
    auto store2 = std::make_unique<DictionaryStore>();
    store2->open(db.path());
    DatasetModel other;
    other.setFields({QStringLiteral("vag")});
    other.setDataSource(&store2->DataSource2);
    EXPECT_EQ(other.rowCount(), 4);
    store2.reset();
    EXPECT_EQ(other.rowCount(), 0);
}

} // namespace
} // namespace lexora::platform::testing
