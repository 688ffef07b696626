#pragma once

// Every text the main window shows, in one place, code point for code point.
//
// The Arabic texts deliberately mix letter forms: most use keheh (U+06A9)
// and Farsi yeh (U+06CC) inside Arabic words, some use Arabic yeh (U+064A).
// The Persian caption of the update item uses Arabic yeh where the other
// Persian texts use U+06CC. None of this is a typo to be normalised: users
// have seen these exact texts for years, and tests compare them unit by unit.

#include "dictionary/store/dictionary_kind.h"

#include <QStringView>

namespace lexora::app::texts {

// ---- Program ---------------------------------------------------------------
inline constexpr char16_t kApplicationTitle[] = u"معجم لکسورا";
inline constexpr char16_t kKeyboardLayoutPersian[] = u"00000429";
inline constexpr char16_t kSaveFilter[] = u"Text files (*.txt)|*.TXT";
inline constexpr char16_t kVersionSeparator[] = u"  ::  ";
inline constexpr char16_t kCaptionVersionSeparator[] = u" - ";
inline constexpr char16_t kHelpPage[] = u"data\\Help.htm";
inline constexpr char16_t kDatabaseFile[] = u"data/Lexora.mdb";
// The maker's update page; a setting of the window (setUpdatePageUrl).
inline constexpr char16_t kDefaultUpdatePage[] = u"https://lexora.example.org/mojam";

// ---- Prompts of the two boxes ---------------------------------------------
inline constexpr char16_t kFilterPrompt[] = u"Ctrl+D";
inline constexpr char16_t kSearchPrompt[] = u"Ctrl+S";

// ---- Layout texts before any language is applied ---------------------------
inline constexpr char16_t kLayoutCountPanel[] = u"العدد:";
inline constexpr char16_t kLayoutDictionaryPanel[] = u"ع - ف";
inline constexpr char16_t kColumnTitle[] = u"الکلمة";

// ---- Save command -----------------------------------------------------------
inline constexpr char16_t kTextSuffix[] = u".txt";
inline constexpr char16_t kEntrySeparator[] = u" : ";
inline constexpr char16_t kReplaceQuestionStart[] = u"Do you really want to replace ";
inline constexpr char16_t kReplaceQuestionEnd[] = u"?";

// ---- Texts by language -------------------------------------------------------
// One column per interface language; index 0 Arabic, 1 Persian (FarsiUi).
struct Pair {
    const char16_t* arabic;
    const char16_t* persian;
    QStringView of(bool farsi) const { return farsi ? persian : arabic; }
};

// The menu captions the language handlers set, in the order they set them.
struct MenuCaption {
    const char* item;
    Pair caption;
};

inline constexpr MenuCaption kMenuCaptions[] = {
    {"File1", {u"الک&لمة", u"کل&مه"}},
    {"FileNewItem", {u"الکلمة الس&ابقة", u"کلمه &قبلی"}},
    {"FileOpenItem", {u"الکلمة الت&الیة", u"کلمه &بعدی"}},
    {"FileSaveAsItem", {u"ن&سخ", u"ک&پی"}},
    {"FileExitItem", {u"الخرو&ج", u"&خروج"}},
    {"Window1", {u"عر&ض", u"&نمایش"}},
    {"WindowCascadeItem", {u"شریط الأد&وات", u"نوار &ابزار"}},
    {"WindowTileItem", {u"شریط الب&حث", u"نوار &جستجو"}},
    {"WindowArrangeItem", {u"شریط الو&ضعیة", u"نوار &وضعیت"}},
    {"Help1", {u"اع&دادات", u"ت&نظیمات"}},
    {"HelpAboutItem", {u"خ&یارات", u"تن&ظیمات نرم افزار"}},
    {"N4", {u"ل&غة البرنامج", u"&زبان برنامه"}},
    {"N6", {u"المع&جم", u"فر&هنگ"}},
    {"N2", {u"م&ساعدة", u"را&هنمایی"}},
    {"N3", {u"&عن البرنامج", u"&درباره برنامه"}},
    {"N5", {u"المساع&دة", u"&راهنمایی"}},
    {"N11", {u"الخ&ط", u"&قلم فهرست و ترجمه کلمات"}},
    {"N12", {u"ت&عدیل المعلومات", u"&ویرایش بانک اطلاعات"}},
    // The Persian text has U+200C (zero-width non-joiner) after its first two
    // letters, before the reh: "به" + ZWNJ + "روزرساني".
    {"N13", {u"ت&طوير البرنامج", u"به\u200Cروزرساني &برنامه از اينترنت"}},
};

// The design-time caption of the help menu, which the Arabic column replaces.
inline constexpr char16_t kLayoutHelpMenuCaption[] = u"&مساعدة";

// An Access dictionary that could not be converted at start: %1 the file,
// %2 the technical detail. U+200C (zero-width non-joiner) joins the Persian
// compounds as Persian writes them.
inline constexpr Pair kAccessDamaged{
    u"تعذّر قراءة قاموس أكسس %1: الملف تالف أو ليس قاموس لکسورا. لم يتغيّر شيء وبقي الملف "
    u"كما كان.\n%2",
    u"فرهنگ اکسس %1 خوانده نشد: پرونده آسیب\u200Cدیده است یا فرهنگ لکسورا نیست. چیزی تغییر "
    u"نکرد و پرونده همان\u200Cگونه که بود ماند.\n%2"};
inline constexpr Pair kAccessCancelled{u"أُلغي تحويل قاموس أكسس %1. لم يتغيّر شيء.",
                                       u"تبدیل فرهنگ اکسس %1 لغو شد. چیزی تغییر نکرد."};
inline constexpr Pair kAccessNotConverted{
    u"لم يُحوَّل قاموس أكسس %1 وبقي الملف كما كان.\n%2",
    u"فرهنگ اکسس %1 تبدیل نشد و پرونده همان\u200Cگونه که بود ماند.\n%2"};

inline constexpr Pair kWindowTitle{u"معجم لکسورا الإلکتروني", u"فرهنگ دیجیتالی لکسورا"};
inline constexpr Pair kLabel1{u"تحدید القائمة", u"فهرست سازی:"};
inline constexpr Pair kLabel2{u"بحث:", u"جستجو:"};
inline constexpr Pair kLabel4{u"الکلمة المترجمة: ", u"ترجمه کلمه: "};
inline constexpr Pair kShowAll{u"عرض الکل", u"نمایش کل"};

// Status panel 2 for the whole dictionary, and the count label of panel 1.
inline constexpr Pair kAllWords{u"کل الکلمات", u"کل کلمات"};
inline constexpr Pair kCountLabel{u"العدد: ", u"تعداد: "};
// Panel 2 while a filter is shown. The filter handler and the language
// switch word the Arabic label differently; both are kept.
inline constexpr Pair kFilterLabelWhileTyping{u"تحدید المداخل: ", u"فهرست سازی: "};
inline constexpr Pair kFilterLabelAfterLanguage{u"القائمة المحددة: ", u"فهرست سازی: "};

// Dictionary title above the entry and status panel 3, by kind.
struct KindTexts {
    DictionaryKind kind;
    Pair title;
    const char16_t* panel;
};
inline constexpr KindTexts kKindTexts[] = {
    {DictionaryKind::fa2ar, {u"معجم فارسي - عربي", u"فرهنگ فارسی به عربی"}, u"ف - ع"},
    {DictionaryKind::ar2fa, {u"معجم عربي - فارسي", u"فرهنگ عربی به فارسی"}, u"ع - ف"},
    {DictionaryKind::Sihah, {u"الصحاح", u"الصحاح"}, u"الصحاح"},
    {DictionaryKind::Lisan, {u"لسان العرب", u"لسان العرب"}, u"لسان العرب"},
};

// Closing with a changed entry whose save failed: the reason, then the question.
inline constexpr Pair kCloseAnyway{
    u"لم يُحفظ المدخل الذي غيّرته:\n%1\n\nهل يُغلق البرنامج رغم ذلك؟",
    u"مدخلی که تغییر دادید ذخیره نشد:\n%1\n\nبرنامه با این حال بسته شود؟"};

// ---- Captions that do not follow the language ------------------------------
inline constexpr char16_t kArabicItem[] = u"&عربی";
inline constexpr char16_t kPersianItem[] = u"فار&سی";

// ---- Actions: caption and hint ("short|long"; the long part goes to the
// status bar) ---------------------------------------------------------------
struct ActionText {
    const char16_t* caption;
    const char16_t* hint;
};
inline constexpr ActionText kEditCopy1{u"ن&سخ",
                                       u"Copy|Copies the selection and puts it on the Clipboard"};
inline constexpr ActionText kFileExit1{u"الخرو&ج", u"Exit|Quits the application"};
inline constexpr ActionText kDataSetNext1{u"الکلمة الت&الیة", u"Next"};
inline constexpr ActionText kDataSetPrior1{u"الکلمة الس&ابقة", u"Prior"};
inline constexpr ActionText kHelpContents1{u"المساع&دة", u"Help Contents"};
inline constexpr ActionText kFileSaveAs1{u"الحفظ&",
                                         u"Save As|Saves the active Word with a new name"};
inline constexpr ActionText kFontEdit1{u"الخ&ط", u"Font Select"};
inline constexpr ActionText kViewToolbar{u"شریط الأد&وات", u""};
inline constexpr ActionText kArabiFarsi{u"عربي - &فارسي", u"معجم عربي فارسي"};
inline constexpr ActionText kFarsiArabi{u"فارسي - &عربي", u"معجم فارسي عربي"};
inline constexpr ActionText kLisanArab{u"&لسان العرب", u"معجم لسان العرب لابن منظور"};
inline constexpr ActionText kAlSihah{u"الص&حاح", u"مختار الصحاح لمحمد بن أبي بكر الرازي"};

inline constexpr char16_t kFileMenuHint[] = u"File related commands";
inline constexpr char16_t kWindowMenuHint[] = u"Window related commands";
inline constexpr char16_t kHelpMenuHint[] = u"Help topics";
inline constexpr char16_t kAboutHint[] =
    u"About|Displays program information, version number, and copyright";

// ---- History, loose matching and full-text search ---------------------------
// Caption and hint ("short|long") by interface language.
struct LanguageAction {
    Pair caption;
    Pair hint;
};
inline constexpr LanguageAction kHistoryBack{
    {u"رجوع", u"بازگشت"},
    {u"رجوع|الرجوع إلى المدخل الذي عرض قبل هذا", u"بازگشت|بازگشت به مدخلی که پیش از این دیده شد"}};
inline constexpr LanguageAction kHistoryForward{
    {u"تقدم", u"پیش"},
    {u"تقدم|التقدم إلى المدخل الذي عرض بعد هذا", u"پیش|رفتن به مدخلی که پس از این دیده شد"}};

// The settings menu's check item for loose matching.
inline constexpr LanguageAction kLooseMatching{
    {u"تجاهل ال&حركات والهمزات", u"نادیده گرفتن &اعراب و همزه"},
    {u"تجاهل الحركات والهمزات|البحث دون تمييز الحركات والتطويل وأشكال الهمزة والتاء "
     u"المربوطة والألف المقصورة",
     // U+200C (zero-width non-joiner) after the third letter of the second line.
     u"نادیده گرفتن اعراب و همزه|جستجو بدون توجه به اعراب، کشیده، "
     u"شکل\u200Cهای همزه، تای گرد و الف مقصوره"}};
// Status panel 0 when the filter finds nothing that loose matching would
// find; %1 is the number of entries.
inline constexpr Pair kLooseWouldFind{u"لا مداخل؛ مع تجاهل الحركات والهمزات: %1",
                                      u"مدخلی نیست؛ با نادیده گرفتن اعراب و همزه: %1"};

// Full-text search in translations and definitions. The Persian texts hold
// U+200C (zero-width non-joiner) inside "ترجمه\u200Cها".
inline constexpr LanguageAction kFullTextSearch{
    {u"البحث في ال&ترجمات", u"جستجو در &ترجمه\u200Cها"},
    {u"البحث في الترجمات|البحث عن نص في ترجمات المداخل وشروحها",
     u"جستجو در ترجمه\u200Cها|جستجوی متن در ترجمه و شرح "
     u"مدخل\u200Cها"}};
inline constexpr Pair kFullTextPrompt{u"النص المطلوب في الترجمات (3 أحرف أو أكثر):",
                                      u"متن مورد نظر در ترجمه\u200Cها (۳ حرف یا بیشتر):"};
inline constexpr Pair kFullTextTooShort{u"يجب أن يكون نص البحث في الترجمات 3 أحرف أو أكثر",
                                        u"متن جستجو در ترجمه\u200Cها باید ۳ حرف یا بیشتر باشد"};
// Status panel 2 while the list shows what a full-text search found.
inline constexpr Pair kFullTextLabel{u"في الترجمات: ", u"در ترجمه\u200Cها: "};
inline constexpr Pair kBuildingIndex{u"بناء فهرس البحث في الترجمات…",
                                     u"ساختن فهرست جستجو در ترجمه\u200Cها…"};
inline constexpr Pair kCancelBuilding{u"إلغاء", u"لغو"};
// The index cannot be built while a save waits in its synchronisation;
// the error box adds the closing full stop. U+200C is the zero-width
// non-joiner of the Persian spelling.
inline constexpr Pair kIndexDuringSave{
    u"لا يمكن بناء فهرس البحث في الترجمات أثناء حفظ مدخل. أعد المحاولة بعد انتهاء الحفظ",
    u"هنگام ذخیره\u200Cی یک مدخل نمی\u200Cتوان فهرست جستجو در ترجمه\u200Cها را ساخت. "
    u"پس از پایان ذخیره دوباره امتحان کنید"};

// A word as met in text: its dictionary form, its root or its nearest
// spelling. The Persian texts hold U+200C (zero-width non-joiner) inside
// "واژه\u200Cای", "چنان\u200Cکه" and "نزدیک\u200Cترین".
inline constexpr LanguageAction kLookUpWord{
    {u"البحث عن &كلمة من نص", u"جستجوی &واژه\u200Cای از متن"},
    {u"البحث عن كلمة من نص|البحث عن كلمة كما ترد في النص: بصيغتها في المعجم أو بجذرها أو "
     u"بأقرب كتابة لها",
     u"جستجوی واژه از متن|جستجوی واژه چنان\u200Cکه در متن می\u200Cآید: با صورت آن در فرهنگ، "
     u"ریشه یا نزدیک\u200Cترین نوشتار"}};
// How a look-up reached an entry, in the order of Reached.
inline constexpr Pair kReached[] = {
    {u"مطابق", u"دقیق"},
    {u"تقريبي", u"تقریبی"},
    {u"صيغة", u"صورت"},
    {u"جذر", u"ریشه"},
    {u"كتابة قريبة", u"نوشتار نزدیک"},
};
// Status panel 0 when a look-up finds nothing; %1 is the word.
inline constexpr Pair kLookUpFoundNothing{u"لم يوجد شيء لـ«%1»", u"چیزی برای «%1» یافت نشد"};
// Status panel 0 when the search box finds no headword beginning with its
// text but the look-up would: %1 is the headword, %2 how it is reached.
inline constexpr Pair kLookUpWouldFind{u"لا مدخل يبدأ بهذا؛ Ctrl+K: %1 (%2)",
                                       u"مدخلی با این آغاز نمی\u200Cشود؛ Ctrl+K: %1 (%2)"};

} // namespace lexora::app::texts
