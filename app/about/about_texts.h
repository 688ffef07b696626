#pragma once

// Every text of the About box in one place. The box shows the same texts in
// both interface languages.
namespace lexora::about {

// ---- Who makes the program and how to reach them: ours to change -----------

// The web site: shown as its host name, opened as its address.
inline constexpr char16_t kSiteHost[] = u"lexora.example.org";
inline constexpr char16_t kSiteUrl[] = u"https://lexora.example.org/";
inline constexpr char16_t kContactMail[] = u"info@lexora.example.org";
// "The Lexora team", in Arabic script (keheh U+06A9 and Persian yeh U+06CC,
// as the box's other texts spell them) and in Latin letters.
inline constexpr char16_t kAuthorArabic[] = u"فریق لکسورا";
inline constexpr char16_t kAuthorLatin[] = u"the Lexora team";
// The program is not sold; its price is a prayer for the two lexicographers
// whose dictionaries it carries.
inline constexpr char16_t kDedication[] =
    u"هذا البرنامج لیس للبیع، وثمنه دعاء یهدى إلى روح ابن منظور وروح الجوهري";

// ---- The box's fixed texts ----------------------------------------------------

inline constexpr char16_t kCaption[] = u"About";
// Two spaces after the first word, kept on purpose.
inline constexpr char16_t kProductName[] = u"معجم  لکسورا الإلکتروني";
inline constexpr char16_t kEdition[] = u"الإصدار الثاني، رقم: 2.0";
// The year in the lunar and in the solar Hijri calendar.
inline constexpr char16_t kYear[] = u"1431 ق - 1388 ش";
// Followed by kAuthorArabic.
inline constexpr char16_t kCreditPrefix[] = u"اعداد و اخراج: ";
inline constexpr char16_t kContributions[] =
    u"المبرمج یستقبل مساهماتکم فی تطویر بنک معلومات هذا البرنامج";
inline constexpr char16_t kContactVia[] = u"یتم الاتصال به عبر البرید المذکور";
// Label text with accelerator marks: "&&" shows as one "&". Followed by
// kAuthorLatin.
inline constexpr char16_t kLatinCreditPrefix[] =
    u"Arabic to Persian && Persian to Arabic dictionary - by ";
inline constexpr char16_t kOk[] = u"الرجوع";

} // namespace lexora::about
