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

// ---- Accessible names -------------------------------------------------------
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

// The navigator's buttons, in the order of DBNavigator::Button.
inline constexpr Pair kNavigatorButtons[] = {
    {u"الكلمة الأولى", u"کلمه اول"},   {u"الكلمة السابقة", u"کلمه قبلی"},
    {u"الكلمة التالية", u"کلمه بعدی"}, {u"الكلمة الأخيرة", u"کلمه آخر"},
    {u"إدراج كلمة", u"افزودن کلمه"},   {u"حذف الكلمة", u"حذف کلمه"},
    {u"تعديل الكلمة", u"ویرایش کلمه"}, {u"حفظ التعديل", u"ذخیره ویرایش"},
    {u"إلغاء التعديل", u"لغو ویرایش"}, {u"تحديث", u"بازخوانی"},
};

} // namespace lexora::app::texts
