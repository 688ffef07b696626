#pragma once

#include "dictionary/store/dictionary_store.h"
#include "platform/dialogs.h"
#include "tests/support/temp_database.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace lexora::platform::testing {

// A store opened on its own small database; ar2fa lists as باب, تاج, جمل, دار.
class StoreTest : public ::testing::Test {
protected:
    StoreTest()
        : db({{u"دار"_qs, u"خانه"_qs},
              {u"باب"_qs, u"در"_qs},
              {u"جمل"_qs, u"شتر"_qs},
              {u"تاج"_qs, u"تاج"_qs}}) {
        store.open(db.path());
        Dialogs::reset();
    }
    ~StoreTest() override { Dialogs::reset(); }

    lexora::testing::TempDatabase db;
    DictionaryStore store;
    Dataset& table = store.ADOTable2;
    DataSource& source = store.DataSource2;
};

// What a model shows in one column, top to bottom.
inline QStringList listed(const QAbstractItemModel& model, int column = 0) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, column).data().toString();
    return out;
}

// What a dataset holds, in its own order.
inline QStringList datasetRows(const Dataset& d, Column c = Column::Vag) {
    QStringList out;
    for (int r = 0; r < d.displayCount(); ++r)
        out << d.rowAt(r).text(c);
    return out;
}

// Types text into a widget key by key, as a keyboard would; unlike
// QTest::keyClicks this takes any letter, not only ASCII.
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs Qt's model checker over a model for the life of this object and
// turns each complaint into a test failure.
class CheckedModel {
public:
    explicit CheckedModel(QAbstractItemModel* model);
    ~CheckedModel();

private:
    QAbstractItemModelTester tester_;
    QtMessageHandler previous_;
};

} // namespace lexora::platform::testing
