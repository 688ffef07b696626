#pragma once

// Texts of importing a dictionary file from the window: the command, its
// dialog, the progress and what the import ends with. Both interface
// languages, chosen by FarsiUi like every other text of the window.
//
// The Persian texts join their compounds with U+200C (zero-width
// non-joiner), written \u200C: "مدخل\u200Cها", "فرهنگ\u200Cها",
// "ذخیره\u200Cی", "نمی\u200Cتوان", "می\u200Cشود", "آن\u200Cها",
// "می\u200Cدهید", "کتاب\u200Cهای".

#include "app/texts.h"

namespace lexora::app::texts {

// The word menu's item: caption and hint ("short|long").
inline constexpr LanguageAction kImportDictionary{
    {u"استيرا&د معجم من ملف…", u"وارد کردن &فرهنگ از پرونده…"},
    {u"استيراد معجم|إضافة مداخل من ملف معجم (TSV أو StarDict أو DSL أو نص OpenITI) إلى أحد "
     u"المعاجم",
     u"وارد کردن فرهنگ|افزودن مدخل\u200Cها از پرونده\u200Cی فرهنگ (TSV، StarDict، DSL یا متن "
     u"OpenITI) به یکی از فرهنگ\u200Cها"}};

// ---- The dialog ---------------------------------------------------------------
inline constexpr Pair kImportTitle{u"استيراد معجم", u"وارد کردن فرهنگ"};
inline constexpr Pair kImportFile{u"الملف:", u"پرونده:"};
inline constexpr Pair kImportBrowse{u"استعراض…", u"انتخاب…"};
inline constexpr Pair kImportFormat{u"نوع الملف:", u"قالب پرونده:"};
inline constexpr Pair kImportDictionaryLabel{u"المعجم:", u"فرهنگ:"};
// The formats, in the order of import::Format.
inline constexpr Pair kImportFormats[] = {
    {u"نص: كلمة وترجمتها في كل سطر (TSV)", u"متن: در هر سطر یک کلمه و ترجمه\u200Cی آن (TSV)"},
    {u"StarDict (.ifo)", u"StarDict (.ifo)"},
    {u"DSL (.dsl، .dsl.dz)", u"DSL (.dsl، .dsl.dz)"},
    {u"نص OpenITI (الكتب التراثية)", u"متن OpenITI (کتاب\u200Cهای کهن)"},
};
inline constexpr Pair kImportFormatUnknown{
    u"لم يُعرف نوع الملف من اسمه، فاختره من القائمة.",
    u"قالب پرونده از نامش شناخته نشد؛ آن را از فهرست انتخاب کنید."};
inline constexpr Pair kImportWay{u"طريقة الاستيراد", u"شیوه\u200Cی وارد کردن"};
inline constexpr Pair kImportAdd{u"إضافة المداخل إلى المعجم", u"افزودن مدخل\u200Cها به فرهنگ"};
inline constexpr Pair kImportMerge{u"ضمّ الترجمة إلى الكلمة الموجودة بدل تكرارها",
                                   u"افزودن ترجمه به کلمه\u200Cی موجود به جای تکرار آن"};
inline constexpr Pair kImportReplace{u"استبدال المعجم كله بمداخل الملف",
                                     u"جایگزینی کل فرهنگ با مدخل\u200Cهای پرونده"};
inline constexpr Pair kImportSync{u"إضافة كلمات الترجمة إلى المعجم المقابل أيضاً",
                                  u"افزودن کلمات ترجمه به فرهنگ مقابل نیز"};
inline constexpr Pair kImportForce{u"قبول الكلمات وإن بدت من اللغة الأخرى",
                                   u"پذیرفتن کلمات حتی اگر از زبان دیگر به نظر برسند"};
inline constexpr Pair kImportHeader{u"السطر الأول أسماء الأعمدة، لا مدخل",
                                    u"سطر نخست نام ستون‌هاست، نه مدخل"};
inline constexpr Pair kImportButton{u"استيراد", u"وارد کردن"};
inline constexpr Pair kImportCancel{u"إلغاء", u"انصراف"};
// The browse dialog's filter, in the "description|patterns" form.
inline constexpr Pair kImportFilter{
    u"ملفات المعاجم|*.tsv;*.txt;*.ifo;*.dsl;*.dz|كل الملفات|*",
    u"پرونده\u200Cهای فرهنگ|*.tsv;*.txt;*.ifo;*.dsl;*.dz|همه\u200Cی "
    u"پرونده\u200Cها|*"};

// ---- Before, during and after ------------------------------------------------
// %1 the dictionary's title, %2 the file.
inline constexpr Pair kImportReplaceQuestion{
    u"سيُحذف كل ما في «%1» وتحلّ محله مداخل الملف %2. هل تتابع؟",
    u"همه\u200Cی مدخل\u200Cهای «%1» پاک می\u200Cشود و مدخل\u200Cهای پرونده\u200Cی %2 جای "
    u"آن\u200Cها را می\u200Cگیرد. ادامه می\u200Cدهید؟"};
inline constexpr Pair kImportSaveEditFirst{
    u"يُحفظ المدخل الذي تعدّله قبل الاستيراد. هل تحفظه وتتابع؟",
    u"مدخلی که ویرایش می\u200Cکنید پیش از وارد کردن ذخیره می\u200Cشود. ذخیره شود و ادامه "
    u"دهیم؟"};
// The error box adds the closing full stop.
inline constexpr Pair kImportDuringSave{
    u"لا يمكن الاستيراد أثناء حفظ مدخل. أعد المحاولة بعد انتهاء الحفظ",
    u"هنگام ذخیره\u200Cی یک مدخل نمی\u200Cتوان وارد کرد. پس از پایان ذخیره دوباره امتحان "
    u"کنید"};
inline constexpr Pair kImportReadOnly{u"لا يمكن الاستيراد: قاعدة البيانات %1 للقراءة فقط.",
                                      u"وارد کردن ممکن نیست: بانک اطلاعات %1 فقط خواندنی است."};
// %1 the file, %2 the dictionary's title.
inline constexpr Pair kImportProgress{u"جارٍ استيراد %1 إلى «%2»…", u"در حال وارد کردن %1 به «%2»…"};
inline constexpr Pair kImportCancelled{u"أُلغي الاستيراد، ولم يُكتب شيء في المعجم.",
                                       u"وارد کردن لغو شد و چیزی در فرهنگ نوشته نشد."};
// %1 the file, %2 the reason as the core gives it.
inline constexpr Pair kImportFailed{u"تعذّر استيراد الملف %1، ولم يُكتب شيء في المعجم:\n%2",
                                    u"پرونده\u200Cی %1 وارد نشد و چیزی در فرهنگ نوشته نشد:\n%2"};
// The summary: %1 the dictionary's title, %2 the entries added; then, for a
// merge, the entries that went into a headword the dictionary had.
inline constexpr Pair kImportDone{u"تم الاستيراد إلى «%1».\nمداخل جديدة: %2",
                                  u"وارد کردن به «%1» انجام شد.\nمدخل\u200Cهای تازه: %2"};
inline constexpr Pair kImportMerged{u"مداخل ضُمّت إلى كلمات موجودة: %1",
                                    u"مدخل\u200Cهایی که به کلمه\u200Cهای موجود افزوده شد: %1"};
// A line of the summary per kind of content the file held and the import
// left out: %1 what (as the reader names it), %2 how many.
inline constexpr Pair kImportSkipped{u"لم يُستورد: %1 (%2)", u"وارد نشد: %1 (%2)"};
// Headwords in Latin letters only, which are taken but worth a look.
inline constexpr Pair kImportLatin{u"كلمات بحروف لاتينية فقط: %1",
                                   u"کلمه\u200Cهایی که فقط حروف لاتین دارند: %1"};
// Status panel 0 after an import: %1 new, %2 added to existing headwords.
inline constexpr Pair kImportStatus{u"الاستيراد: جديد %1، مضموم %2",
                                    u"وارد کردن: تازه %1، افزوده %2"};

} // namespace lexora::app::texts
