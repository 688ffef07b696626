#pragma once

// Texts of the window's own that have no fixed wording elsewhere: messages
// about the dictionary file and the names screen readers announce. Both
// languages, chosen by FarsiUi like every other text of the window.

#include "app/texts.h"

namespace lexora::app::texts {

// ---- Converting a dictionary still in the Access format -------------------
inline constexpr Pair kConvertingAccessText{u"جارٍ تحويل معجم Access…",
                                            u"در حال تبدیل فرهنگ Access…"};
inline constexpr Pair kCancelText{u"إلغاء", u"انصراف"};
inline constexpr Pair kAccessConvertedText{
    u"حُوِّل المعجم من صيغة Access. حُفظ الملف الأصلي باسم %1",
    u"فرهنگ از قالب Access تبدیل شد. پرونده اصلی با نام %1 نگه داشته شد"};

// ---- A dictionary this user may read but not write ------------------------
inline constexpr Pair kReadOnlyNote{
    u"قاعدة البيانات %1 للقراءة فقط: يمكن البحث فيها ولا يمكن تعديلها.",
    u"بانک اطلاعات %1 فقط خواندنی است: می\u200Cتوان در آن جستجو کرد ولی نمی\u200Cتوان آن را "
    u"ویرایش کرد."};
inline constexpr Pair kReadOnlyEdit{u"لا يمكن تعديل المعلومات: قاعدة البيانات %1 للقراءة فقط.",
                                    u"ویرایش ممکن نیست: بانک اطلاعات %1 فقط خواندنی است."};

// ---- Accessible names and descriptions ------------------------------------
// The Persian texts join compounds with U+200C (zero-width non-joiner).
inline constexpr Pair kToolBarName{u"شريط الأدوات", u"نوار ابزار"};
inline constexpr Pair kDictionaryChoiceName{u"المعجم", u"فرهنگ"};
inline constexpr Pair kNavigatorName{u"التنقل بين الكلمات", u"پیمایش کلمات"};
inline constexpr Pair kListName{u"قائمة الكلمات", u"فهرست کلمات"};
inline constexpr Pair kIndicatorName{u"مؤشر الكلمة الحالية", u"نشانگر کلمه جاری"};
inline constexpr Pair kHeadwordName{u"الكلمة المترجمة", u"کلمه"};
inline constexpr Pair kTranslationName{u"الترجمة", u"ترجمه"};
inline constexpr Pair kSplitterName{u"فاصل القائمة", u"جداکننده فهرست"};
inline constexpr Pair kStatusBarName{u"شريط الوضعية", u"نوار وضعیت"};
inline constexpr Pair kSaveAsName{u"الحفظ", u"ذخیره"};

// What each control is for, read after its name. The window's own hints
// stay English; these follow the interface language.
inline constexpr Pair kToolBarDescription{u"أوامر الكلمة واختيار المعجم",
                                          u"فرمان\u200Cهای کلمه و انتخاب فرهنگ"};
inline constexpr Pair kDictionaryChoiceDescription{u"اختيار المعجم المعروض",
                                                   u"انتخاب فرهنگی که نمایش داده می\u200Cشود"};
inline constexpr Pair kNavigatorDescription{u"الانتقال بين الكلمات وتعديلها",
                                            u"پیمایش و ویرایش کلمات"};
inline constexpr Pair kListDescription{u"كلمات المعجم المعروض؛ تظهر ترجمة الكلمة المختارة بجانبها",
                                       u"کلمات فرهنگ نمایش داده شده؛ ترجمه کلمه انتخاب شده کنار "
                                       u"آن دیده می\u200Cشود"};
inline constexpr Pair kIndicatorDescription{u"يشير إلى الكلمة الحالية وإلى تعديلها",
                                            u"کلمه جاری و ویرایش آن را نشان می\u200Cدهد"};
inline constexpr Pair kTranslationDescription{u"ترجمة الكلمة المعروضة أو شرحها",
                                              u"ترجمه یا شرح کلمه نمایش داده شده"};
inline constexpr Pair kSplitterDescription{u"اسحبه لتغيير عرض القائمة",
                                           u"برای تغییر پهنای فهرست آن را بکشید"};
inline constexpr Pair kStatusBarDescription{u"التلميحات وعدد الكلمات والمعجم المعروض",
                                            u"راهنما، شمار کلمات و فرهنگ نمایش داده شده"};
inline constexpr Pair kFilterBoxDescription{
    u"اكتب حرفين أو أكثر فلا يبقى في القائمة إلا ما يحتوي عليهما (Ctrl+D)",
    u"دو حرف یا بیشتر بنویسید تا تنها کلماتی که آن را دارند در فهرست بمانند (Ctrl+D)"};
inline constexpr Pair kSearchBoxDescription{
    u"اكتب بداية الكلمة للانتقال إلى أول كلمة تبدأ بها (Ctrl+S)",
    u"آغاز کلمه را بنویسید تا به نخستین کلمه\u200Cای که با آن آغاز می\u200Cشود بروید (Ctrl+S)"};
inline constexpr Pair kShowAllDescription{u"عرض كل كلمات المعجم من أولها",
                                          u"نمایش همه کلمات فرهنگ از آغاز"};
inline constexpr Pair kLookupListName{u"نتائج البحث عن كلمة", u"نتیجه\u200Cهای جستجوی واژه"};
inline constexpr Pair kLookupListDescription{u"المداخل التي وجدها البحث عن كلمة من نص، الأقرب أولاً",
                                             u"مدخل\u200Cهایی که جستجوی واژه از متن یافت، "
                                             u"نزدیک\u200Cترین نخست"};

// The tool bar's command buttons: what each does.
struct ToolDescription {
    const char* button;
    Pair description;
};
inline constexpr ToolDescription kToolDescriptions[] = {
    {"ToolButton15", {u"الانتقال إلى الكلمة التالية", u"رفتن به کلمه بعدی"}},
    {"ToolButton17", {u"الانتقال إلى الكلمة السابقة", u"رفتن به کلمه قبلی"}},
    {"ToolButton2",
     {u"حفظ الكلمة المعروضة وترجمتها في ملف نصي",
      u"ذخیره کلمه نمایش داده شده و ترجمه آن در یک پرونده متنی"}},
    {"ToolButton5", {u"نسخ النص المحدد إلى الحافظة", u"کپی متن انتخاب شده در حافظه"}},
    {"ToolButton1", {u"اختيار خط القائمة والترجمة", u"انتخاب قلم فهرست و ترجمه"}},
    {"ToolButton18", {u"فتح صفحة المساعدة", u"باز کردن صفحه راهنما"}},
    {"ToolButton14", {u"إغلاق البرنامج", u"بستن برنامه"}},
};

// The dictionary radio buttons, in the order RadioButton1 to RadioButton4:
// the name read for each, then what it chooses. The two Arabic
// dictionaries keep their own titles in both languages.
struct DictionaryChoice {
    Pair name;
    Pair description;
};
inline constexpr DictionaryChoice kDictionaryChoices[] = {
    {{u"عربي - فارسي", u"عربی - فارسی"},
     {u"معجم عربي فارسي (Ctrl+A)", u"فرهنگ عربی به فارسی (Ctrl+A)"}},
    {{u"فارسي - عربي", u"فارسی - عربی"},
     {u"معجم فارسي عربي (Ctrl+F)", u"فرهنگ فارسی به عربی (Ctrl+F)"}},
    {{u"لسان العرب", u"لسان العرب"},
     {u"معجم لسان العرب لابن منظور (Ctrl+L)", u"فرهنگ لسان العرب از ابن منظور (Ctrl+L)"}},
    {{u"الصحاح", u"الصحاح"},
     {u"مختار الصحاح لمحمد بن أبي بكر الرازي (Ctrl+H)",
      u"مختار الصحاح از محمد بن ابی بکر رازی (Ctrl+H)"}},
};

// The navigator's buttons, in the order of DBNavigator::Button.
inline constexpr Pair kNavigatorButtons[] = {
    {u"الكلمة الأولى", u"کلمه اول"},   {u"الكلمة السابقة", u"کلمه قبلی"},
    {u"الكلمة التالية", u"کلمه بعدی"}, {u"الكلمة الأخيرة", u"کلمه آخر"},
    {u"إدراج كلمة", u"افزودن کلمه"},   {u"حذف الكلمة", u"حذف کلمه"},
    {u"تعديل الكلمة", u"ویرایش کلمه"}, {u"حفظ التعديل", u"ذخیره ویرایش"},
    {u"إلغاء التعديل", u"لغو ویرایش"}, {u"تحديث", u"بازخوانی"},
};
// What each navigator button does, in the same order.
inline constexpr Pair kNavigatorDescriptions[] = {
    {u"الانتقال إلى أول كلمة في القائمة", u"رفتن به نخستین کلمه فهرست"},
    {u"الانتقال إلى الكلمة السابقة", u"رفتن به کلمه قبلی"},
    {u"الانتقال إلى الكلمة التالية", u"رفتن به کلمه بعدی"},
    {u"الانتقال إلى آخر كلمة في القائمة", u"رفتن به آخرین کلمه فهرست"},
    {u"بدء كلمة جديدة في هذا الموضع", u"آغاز کلمه\u200Cای تازه در این جا"},
    {u"حذف هذه الكلمة", u"حذف این کلمه"},
    {u"تعديل هذه الكلمة", u"ویرایش این کلمه"},
    {u"حفظ التعديلات على هذه الكلمة", u"ذخیره تغییرهای این کلمه"},
    {u"التخلي عن التعديلات على هذه الكلمة", u"کنار گذاشتن تغییرهای این کلمه"},
    {u"عرض الكلمات من جديد", u"نمایش دوباره کلمات"},
};

// ---- Status panel 0 and the help page -------------------------------------
// A save through the filtered list stays in its dictionary; %1 is the
// opposite dictionary's title.
inline constexpr Pair kFilteredSaveNotCarried{u"حُفظ المدخل من القائمة المحددة ولم يُنقل إلى %1",
                                              u"مدخل از فهرست محدود ذخیره شد و به %1 منتقل نشد"};
// No program could be started to show the help page; %1 is the file.
inline constexpr Pair kHelpNotOpened{
    u"تعذّر فتح صفحة المساعدة: لم يُعثر على برنامج يعرضها. الصفحة في الملف %1",
    u"صفحه راهنما باز نشد: برنامه\u200Cای برای نمایش آن یافت نشد. صفحه در پرونده %1 است"};

} // namespace lexora::app::texts
