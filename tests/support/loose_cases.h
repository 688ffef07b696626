#pragma once

// One table of loose-matching cases, run through the folding, lexora-cli and
// the window's boxes: a text typed into the filter, a headword, and whether
// a loose filter for the text lists the headword. Plain tells whether the
// plain filter does, so each case also shows what loose matching adds.

namespace lexora::testing {

struct LooseCase {
    const char16_t* typed;
    const char16_t* headword;
    bool loose;
    bool plain;
};

inline constexpr LooseCase kLooseCases[] = {
    // harakat and tanwin on everyday words
    {u"شمس", u"شَمْسٌ", true, false},
    {u"قلم", u"قَلَمٌ", true, false},
    {u"مدرسة", u"مَدْرَسَةٌ", true, false},
    // marks typed and not stored match too: both sides are folded
    {u"كَتَبَ", u"كتبه", true, false},
    // superscript alef, tatweel
    {u"هذا", u"هٰذا", true, false},
    {u"جميل", u"جمـــيل", true, false},
    // ZWNJ, ZWJ, and the bidi marks
    {u"کتابخانه", u"کتاب\u200Cخانه", true, false},
    {u"میشود", u"می\u200Dشود", true, false},
    {u"نامه", u"\u200Fنامه\u200E", true, true},
    // hamza forms of alef, alef wasla
    {u"اب", u"أب", true, false},
    {u"اسلام", u"إسلام", true, false},
    {u"امن", u"آمن", true, false},
    {u"الحمد", u"ٱلحمد", true, false},
    {u"أمن", u"امن", true, false},
    // waw and yeh with hamza, alef maksura, teh marbuta
    {u"سوال", u"سؤال", true, false},
    {u"مسایل", u"مسائل", true, false},
    {u"علی", u"على", true, false},
    {u"مدرسه", u"مدرسة", true, false},
    // the six letters of the key folding still meet, loose or not
    {u"کتاب", u"كتاب", true, true},
    // and nothing else meets
    {u"مدرست", u"مدرسة", false, false},
    {u"قمل", u"قَلَمٌ", false, false},
    {u"سمع", u"شَمْسٌ", false, false},
    {u"عين", u"غين", false, false},
};

} // namespace lexora::testing
