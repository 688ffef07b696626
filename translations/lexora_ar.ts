<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>lexora</name>
    <message>
        <source>the disk is full (%1)</source>
        <translation>القرص ممتلئ (%1)</translation>
    </message>
    <message>
        <source>the disk reported an input/output error</source>
        <translation>أبلغ القرص عن خطأ في القراءة أو الكتابة</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>نظام الملفات للقراءة فقط</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>الملف للقراءة فقط</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>تعذّرت كتابة %1: %2</translation>
    </message>
    <message>
        <source>Cannot put %1 in place of %2: %3</source>
        <translation>تعذّر وضع %1 مكان %2: %3</translation>
    </message>
    <message>
        <source>The conversion was cancelled.</source>
        <translation>أُلغي التحويل.</translation>
    </message>
    <message>
        <source>%1 takes %2 columns, not %3.</source>
        <translation>يتطلّب %1 %2 من الأعمدة، لا %3.</translation>
    </message>
    <message>
        <source>%1, row %2, column %3</source>
        <translation>%1، الصف %2، العمود %3</translation>
    </message>
    <message>
        <source>%1, row %2</source>
        <translation>%1، الصف %2</translation>
    </message>
    <message>
        <source>%1: “%2” is not a number.</source>
        <translation>%1: «%2» ليس عددًا.</translation>
    </message>
    <message>
        <source>%1: the headword is longer than the 255 characters the database takes.</source>
        <translation>%1: الكلمة أطول من 255 حرفًا، وهو أقصى ما تقبله قاعدة البيانات.</translation>
    </message>
    <message>
        <source>%1: the database refused the row: %2</source>
        <translation>%1: رفضت قاعدة البيانات الصف: %2</translation>
    </message>
    <message>
        <source>The table %1 records %2 rows; %3 were read and %4 written.</source>
        <translation>يسجّل الجدول %1 %2 من الصفوف، قُرئ منها %3 وكُتب %4.</translation>
    </message>
    <message>
        <source>the reader did not read every table</source>
        <translation>لم يقرأ القارئ كل الجداول</translation>
    </message>
    <message>
        <source>it is not an Access database</source>
        <translation>ليس قاعدة بيانات Access</translation>
    </message>
    <message>
        <source>the new database was not closed cleanly</source>
        <translation>لم تُغلق قاعدة البيانات الجديدة إغلاقًا سليمًا</translation>
    </message>
    <message>
        <source>it cannot be renamed to %1</source>
        <translation>تعذّرت إعادة تسميته إلى %1</translation>
    </message>
    <message>
        <source>The Access database %1 was not converted and is left as it was: %2</source>
        <translation>لم تُحوَّل قاعدة بيانات Access %1 وبقيت كما كانت: %2</translation>
    </message>
    <message>
        <source>%1, row %2: %3; nothing was imported.</source>
        <translation>%1، الصف %2: %3؛ لم يُستورد شيء.</translation>
    </message>
    <message>
        <source>The table %1 records %2 rows but %3 were read; nothing was imported.</source>
        <translation>يسجّل الجدول %1 %2 من الصفوف ولكن قُرئ %3 منها فقط؛ لم يُستورد شيء.</translation>
    </message>
    <message>
        <source>%1: the value came through with %2 of its %3 characters; nothing was converted.</source>
        <translation>%1: وصلت القيمة بـ%2 من أحرفها الـ%3؛ لم يُحوَّل شيء.</translation>
    </message>
    <message>
        <source>%1 lists no tables at all: the file looks damaged or cut short.</source>
        <translation>لا يذكر %1 أي جدول: يبدو الملف تالفًا أو مبتورًا.</translation>
    </message>
    <message>
        <source>%1 has no table “%2” (its tables: %3).</source>
        <translation>ليس في %1 جدول باسم «%2» (جداوله: %3).</translation>
    </message>
    <message>
        <source>%1: the table “%2” cannot be read.</source>
        <translation>%1: تتعذّر قراءة الجدول «%2».</translation>
    </message>
    <message>
        <source>%1: the memo value is damaged.</source>
        <translation>%1: قيمة النص الطويل تالفة.</translation>
    </message>
    <message>
        <source>%1: a page of the memo value cannot be read.</source>
        <translation>%1: تتعذّر قراءة صفحة من قيمة النص الطويل.</translation>
    </message>
    <message>
        <source>%1: the memo value has a form this reader does not know.</source>
        <translation>%1: قيمة النص الطويل في صيغة لا يعرفها هذا القارئ.</translation>
    </message>
    <message>
        <source>%1: the memo value holds %2 bytes where its header says %3.</source>
        <translation>%1: تحمل قيمة النص الطويل %2 بايت بينما يذكر رأسها %3.</translation>
    </message>
    <message>
        <source>The Access database %1 does not exist.</source>
        <translation>قاعدة بيانات Access %1 غير موجودة.</translation>
    </message>
    <message>
        <source>%1 is not an Access database.</source>
        <translation>%1 ليس قاعدة بيانات Access.</translation>
    </message>
    <message>
        <source>The Access database %1 cannot be opened.</source>
        <translation>يتعذّر فتح قاعدة بيانات Access %1.</translation>
    </message>
    <message>
        <source>The code page %1 is not known on this system.</source>
        <translation>صفحة الترميز %1 غير معروفة في هذا النظام.</translation>
    </message>
    <message>
        <source>%1: the list of tables cannot be read.</source>
        <translation>%1: تتعذّر قراءة قائمة الجداول.</translation>
    </message>
    <message>
        <source>The table “%1” of %2 has no column “%3”.</source>
        <translation>ليس في الجدول «%1» من %2 عمود باسم «%3».</translation>
    </message>
    <message>
        <source>The column “%1” of “%2” holds binary data, not text.</source>
        <translation>يحمل العمود «%1» من «%2» بيانات ثنائية لا نصًّا.</translation>
    </message>
    <message>
        <source>%1: the value does not fit the room it was given.</source>
        <translation>%1: القيمة أكبر من المساحة المخصّصة لها.</translation>
    </message>
    <message>
        <source>a memory access fault</source>
        <translation>خطأ في الوصول إلى الذاكرة</translation>
    </message>
    <message>
        <source>a bus error</source>
        <translation>خطأ في الناقل</translation>
    </message>
    <message>
        <source>an abort</source>
        <translation>إيقاف طارئ</translation>
    </message>
    <message>
        <source>an arithmetic fault</source>
        <translation>خطأ حسابي</translation>
    </message>
    <message>
        <source>a trap</source>
        <translation>مصيدة</translation>
    </message>
    <message>
        <source>signal %1</source>
        <translation>الإشارة %1</translation>
    </message>
    <message>
        <source>cannot start the reader: %1</source>
        <translation>يتعذّر تشغيل القارئ: %1</translation>
    </message>
    <message>
        <source>cannot start the reader %1: %2</source>
        <translation>يتعذّر تشغيل القارئ %1: %2</translation>
    </message>
    <message>
        <source>the reader was started without its request</source>
        <translation>شُغّل القارئ دون طلبه</translation>
    </message>
    <message>
        <source>it has no table %1</source>
        <translation>ليس فيه جدول %1</translation>
    </message>
    <message>
        <source>the file looks damaged: reading it needed more than the %1 MiB of memory a reader may use</source>
        <translation>يبدو الملف تالفًا: احتاجت قراءته إلى أكثر من %1 ميبيبايت من الذاكرة المسموح بها للقارئ</translation>
    </message>
    <message>
        <source>the reader sent data that is not ours</source>
        <translation>أرسل القارئ بيانات ليست بصيغتنا</translation>
    </message>
    <message>
        <source>the reader failed</source>
        <translation>أخفق القارئ</translation>
    </message>
    <message>
        <source>reading it took longer than %1 seconds</source>
        <translation>استغرقت قراءته أكثر من %1 ثانية</translation>
    </message>
    <message>
        <source>reading it took more than %1 seconds of processor time</source>
        <translation>استغرقت قراءته أكثر من %1 ثانية من وقت المعالج</translation>
    </message>
    <message>
        <source>reading it needed more than the %1 MiB of memory a reader may use</source>
        <translation>احتاجت قراءته إلى أكثر من %1 ميبيبايت من الذاكرة المسموح بها للقارئ</translation>
    </message>
    <message>
        <source>the reader stopped on %1</source>
        <translation>توقّف القارئ بسبب %1</translation>
    </message>
    <message>
        <source>the reader stopped without finishing (exit status %1)</source>
        <translation>توقّف القارئ قبل أن يُتمّ عمله (حالة الخروج %1)</translation>
    </message>
    <message>
        <source> (the library said: “%1”)</source>
        <translation> (قالت المكتبة: «%1»)</translation>
    </message>
    <message>
        <source>the file looks damaged: %1</source>
        <translation>يبدو الملف تالفًا: %1</translation>
    </message>
    <message>
        <source>Cannot copy the dictionary database %1 to %2: %3</source>
        <translation>تعذّر نسخ قاعدة بيانات المعجم %1 إلى %2: %3</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>يتعذّر إنشاء المجلد %1</translation>
    </message>
    <message>
        <source>the dictionary database</source>
        <translation>قاعدة بيانات المعجم</translation>
    </message>
    <message>
        <source>The entry %1 was saved in %2, but %3 could not be kept in step with it: the entry %4 was refused (%5). Words before it were carried over; it and the words after it were not.</source>
        <translation>حُفظت الكلمة %1 في %2، ولكن تعذّرت مواكبة %3 لها: رُفضت الكلمة %4 (%5). نُقلت الكلمات التي قبلها، ولم تُنقل هي ولا الكلمات التي بعدها.</translation>
    </message>
    <message>
        <source>The entry %1 was saved in %2 and %3 was kept in step with it, but its marks could not be written (%4).</source>
        <translation>حُفظت الكلمة %1 في %2 وواكبها %3، ولكن تعذّرت كتابة علاماتها (%4).</translation>
    </message>
    <message>
        <source>The dictionary database is not open.</source>
        <translation>قاعدة بيانات المعجم غير مفتوحة.</translation>
    </message>
    <message>
        <source>The dictionary database %1 does not exist.</source>
        <translation>قاعدة بيانات المعجم %1 غير موجودة.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a dictionary database.</source>
        <translation>%1 مجلد، وليس قاعدة بيانات معجم.</translation>
    </message>
    <message>
        <source>The dictionary database %1 cannot be read: %2</source>
        <translation>تتعذّر قراءة قاعدة بيانات المعجم %1: %2</translation>
    </message>
    <message>
        <source>%1 is a Microsoft Access database. Lexora keeps its dictionaries in its own format and cannot open it as it is.</source>
        <translation>%1 قاعدة بيانات Microsoft Access. يحفظ لكسورا معاجمه في صيغته الخاصة، ولا يستطيع فتحها على حالها.</translation>
    </message>
    <message>
        <source>%1 is not a Lexora dictionary database.</source>
        <translation>%1 ليس قاعدة بيانات معجم لكسورا.</translation>
    </message>
    <message>
        <source>%1 was keyed by a newer version of Lexora (key folding %2; this version knows %3). Open it with that version.</source>
        <translation>أُعدّت مفاتيح %1 بإصدار أحدث من لكسورا (توحيد المفاتيح %2، وهذا الإصدار يعرف %3). افتحه بذلك الإصدار.</translation>
    </message>
    <message>
        <source>; nothing was saved.</source>
        <translation>؛ لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>There is no dictionary named %1.</source>
        <translation>لا يوجد معجم باسم %1.</translation>
    </message>
    <message>
        <source>The database has no table %1.</source>
        <translation>ليس في قاعدة البيانات جدول %1.</translation>
    </message>
    <message>
        <source>The table %1 has no column %2.</source>
        <translation>ليس في الجدول %1 عمود %2.</translation>
    </message>
    <message>
        <source>The table %1 has no index on zvag.</source>
        <translation>ليس للجدول %1 فهرس على zvag.</translation>
    </message>
    <message>
        <source>; nothing was saved</source>
        <translation>؛ لم يُحفظ شيء</translation>
    </message>
    <message>
        <source>the database refuses a headword longer than 255 characters</source>
        <translation>ترفض قاعدة البيانات كلمة أطول من 255 حرفًا</translation>
    </message>
    <message>
        <source>the database refused the entry: %1</source>
        <translation>رفضت قاعدة البيانات الكلمة: %1</translation>
    </message>
    <message>
        <source>There is no dictionary %1.</source>
        <translation>لا يوجد معجم %1.</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 موجود من قبل.</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>تعذّر إنشاء %1: %2</translation>
    </message>
    <message>
        <source>The database gave up the save after an earlier error; nothing of it was saved.</source>
        <translation>ألغت قاعدة البيانات عملية الحفظ بعد خطأ سابق؛ لم يُحفظ منها شيء.</translation>
    </message>
    <message>
        <source>The save could not be written to the file (%1); nothing of it was saved.</source>
        <translation>تعذّر تسجيل عملية الحفظ في الملف (%1)؛ لم يُحفظ منها شيء.</translation>
    </message>
    <message>
        <source>The database gave up the save after an error; nothing of it was saved.</source>
        <translation>ألغت قاعدة البيانات عملية الحفظ بعد خطأ؛ لم يُحفظ منها شيء.</translation>
    </message>
    <message>
        <source>An import cannot start while a save is running.</source>
        <translation>لا يمكن بدء الاستيراد أثناء الحفظ.</translation>
    </message>
    <message>
        <source>%1 has no column %2.</source>
        <translation>ليس في %1 عمود %2.</translation>
    </message>
    <message>
        <source>The list</source>
        <translation>القائمة</translation>
    </message>
    <message>
        <source>“%1” is not a whole number.</source>
        <translation>«%1» ليس عددًا صحيحًا.</translation>
    </message>
    <message>
        <source>%1: there is no current entry to edit.</source>
        <translation>%1: لا توجد كلمة حالية لتعديلها.</translation>
    </message>
    <message>
        <source>%1: no entry is being edited or inserted, so there is nothing to save.</source>
        <translation>%1: لا تُعدَّل كلمة ولا تُدرج، فلا شيء للحفظ.</translation>
    </message>
    <message>
        <source>in this program&apos;s other list</source>
        <translation>في القائمة الأخرى لهذا البرنامج</translation>
    </message>
    <message>
        <source>by another program</source>
        <translation>من قِبَل برنامج آخر</translation>
    </message>
    <message>
        <source>%1: the entry “%2” was changed %3 since you began editing it; your change was not saved. Cancel shows the saved text; saving again writes yours over it.</source>
        <translation>%1: تغيّرت الكلمة «%2» %3 منذ أن بدأت بتعديلها؛ لم يُحفظ تعديلك. الإلغاء يعرض النص المحفوظ، والحفظ مرة أخرى يكتب نصك مكانه.</translation>
    </message>
    <message>
        <source>%1: there is no entry to delete.</source>
        <translation>%1: لا توجد كلمة لحذفها.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” had already been deleted by another program.</source>
        <translation>%1: كان برنامج آخر قد حذف الكلمة «%2» من قبل.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” was changed by another program since it was read; nothing was deleted.</source>
        <translation>%1: غيّر برنامج آخر الكلمة «%2» بعد قراءتها؛ لم يُحذف شيء.</translation>
    </message>
    <message>
        <source>%1: the bookmarked entry no longer exists.</source>
        <translation>%1: الكلمة المعلَّمة لم تعد موجودة.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” was deleted %3 while you were editing it; your change was not saved.</source>
        <translation>%1: حُذفت الكلمة «%2» %3 وأنت تعدّلها؛ لم يُحفظ تعديلك.</translation>
    </message>
    <message>
        <source>The dictionary %1 is not open.</source>
        <translation>المعجم %1 غير مفتوح.</translation>
    </message>
    <message>
        <source>The disk holding %1 is full</source>
        <translation>القرص الذي يحمل %1 ممتلئ</translation>
    </message>
    <message>
        <source>The disk reported an input/output error on %1</source>
        <translation>أبلغ القرص عن خطأ في القراءة أو الكتابة في %1</translation>
    </message>
    <message>
        <source>%1 is read-only here: it or its folder may not be written</source>
        <translation>%1 للقراءة فقط هنا: لا يُسمح بالكتابة فيه أو في مجلده</translation>
    </message>
    <message>
        <source>%1 is locked by another program</source>
        <translation>%1 مقفل من قِبَل برنامج آخر</translation>
    </message>
    <message>
        <source>%1 is not a Lexora dictionary database</source>
        <translation>%1 ليس قاعدة بيانات معجم لكسورا</translation>
    </message>
    <message>
        <source>The dictionary database %1 cannot be used</source>
        <translation>لا يمكن استعمال قاعدة بيانات المعجم %1</translation>
    </message>
    <message>
        <source>Full-text search needs at least %1 letters.</source>
        <translation>يحتاج البحث في الترجمات إلى %1 أحرف على الأقل.</translation>
    </message>
    <message>
        <source>The full-text index of %1 has not been built.</source>
        <translation>لم يُبنَ فهرس البحث في ترجمات %1.</translation>
    </message>
    <message>
        <source>The list of found entries is not open.</source>
        <translation>قائمة الكلمات التي عُثر عليها غير مفتوحة.</translation>
    </message>
    <message>
        <source>The filtered list is not open.</source>
        <translation>القائمة المحددة غير مفتوحة.</translation>
    </message>
    <message>
        <source>%1: the entry is no longer in the file.</source>
        <translation>%1: لم تعد الكلمة موجودة في الملف.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” has been deleted; nothing was saved.</source>
        <translation>%1: حُذفت الكلمة «%2»؛ لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>%1: the entry has already been deleted.</source>
        <translation>%1: حُذفت الكلمة من قبل.</translation>
    </message>
    <message>
        <source>the %1 holds a NUL character (U+0000) at character %2, where the database would cut it</source>
        <translation>في %1 حرف NUL (U+0000) عند الحرف %2، وعنده كانت قاعدة البيانات ستقطع النص</translation>
    </message>
    <message>
        <source>the %1 holds half of a surrogate pair (U+%2) without its other half at character %3, which is not text</source>
        <translation>في %1 نصف زوج بديل (U+%2) دون نصفه الآخر عند الحرف %3، وهذا ليس نصًّا</translation>
    </message>
    <message>
        <source>headword</source>
        <translation>الكلمة</translation>
    </message>
    <message>
        <source>translation</source>
        <translation>الترجمة</translation>
    </message>
    <message>
        <source>The list shows no data.</source>
        <translation>لا تعرض القائمة أي بيانات.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; on line %2 of %3 is not a valid integer</source>
        <translation>«%1» في السطر %2 من %3 ليس عددًا صحيحًا</translation>
    </message>
    <message>
        <source>the settings file</source>
        <translation>ملف الإعدادات</translation>
    </message>
    <message>
        <source>Cannot open the settings file %1 for reading: %2</source>
        <translation>تعذّر فتح ملف الإعدادات %1 للقراءة: %2</translation>
    </message>
    <message>
        <source>Cannot read the settings file %1: %2</source>
        <translation>تعذّرت قراءة ملف الإعدادات %1: %2</translation>
    </message>
    <message>
        <source>Cannot write the settings file %1: the folder %2 cannot be created</source>
        <translation>تعذّرت كتابة ملف الإعدادات %1: يتعذّر إنشاء المجلد %2</translation>
    </message>
    <message>
        <source>The character set &quot;%1&quot; is not known to this system</source>
        <translation>مجموعة المحارف «%1» غير معروفة في هذا النظام</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>حدث خطأ غير معروف</translation>
    </message>
    <message>
        <source>The entry %1 was not saved in %2: %3 could not be kept in step with it, as the entry %4 was refused (%5).</source>
        <translation>لم تُحفظ الكلمة %1 في %2: تعذّرت مواكبة %3 لها، إذ رُفضت الكلمة %4 (%5).</translation>
    </message>
    <message>
        <source>The entry %1 was not saved in %2, nor %3 kept in step with it: its marks could not be written (%4).</source>
        <translation>لم تُحفظ الكلمة %1 في %2 ولم يواكبها %3: تعذّرت كتابة علاماتها (%4).</translation>
    </message>
    <message>
        <source>%1: the entry “%2”, deleted while that save ran, was not deleted either; it is back in the list.</source>
        <translation>%1: الكلمة «%2» التي حُذفت في أثناء عملية الحفظ تلك لم تُحذف هي أيضًا؛ لقد عادت إلى القائمة.</translation>
    </message>
    <message>
        <source>The full-text index cannot be used: %1</source>
        <translation>لا يمكن استعمال فهرس البحث في الترجمات: %1</translation>
    </message>
    <message>
        <source>The full-text index cannot be built while an entry is being saved; try again when the save has ended.</source>
        <translation>لا يمكن بناء فهرس البحث في الترجمات أثناء حفظ مدخل؛ أعد المحاولة بعد انتهاء الحفظ.</translation>
    </message>
    <message>
        <source>The full-text index of %1 cannot be kept in step with the database: its change log is missing.</source>
        <translation>لا يمكن أن يبقى فهرس البحث في ترجمات %1 موافقًا لقاعدة البيانات: سجل التغييرات مفقود.</translation>
    </message>
    <message>
        <source>Other users&apos; saves show here again once the server answers.</source>
        <translation>تظهر هنا ما يحفظه المستخدمون الآخرون من جديد حين يجيب الخادم.</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 was lost</source>
        <translation>فُقد الاتصال بخادم PostgreSQL ‏%1</translation>
    </message>
    <message>
        <source>This build of Lexora has no PostgreSQL engine; %1 cannot be opened.</source>
        <translation>هذه النسخة من Lexora بلا محرك PostgreSQL؛ لا يمكن فتح %1.</translation>
    </message>
    <message>
        <source>the local server</source>
        <translation>الخادم المحلي</translation>
    </message>
    <message>
        <source>The connection string holds a password, which other users of this computer can see in the list of running programs and which stays in the shell&apos;s history. Keep the password in ~/.pgpass instead (a line host:port:database:user:password, in a file only you may read) and leave it out of the connection string</source>
        <translation>سلسلة الاتصال تحمل كلمة مرور يراها مستخدمو هذا الحاسوب الآخرون في قائمة البرامج الجارية وتبقى في سجل الصدفة. احفظ كلمة المرور في ‎~/.pgpass‎ بدلاً من ذلك (سطر host:port:database:user:password، في ملف لا يقرؤه غيرك) واحذفها من سلسلة الاتصال</translation>
    </message>
    <message>
        <source>the server the connection string names</source>
        <translation>الخادم الذي تسمّيه سلسلة الاتصال</translation>
    </message>
    <message>
        <source>The text holds a NUL character (at %1), which the PostgreSQL server cannot store</source>
        <translation>النص يحوي المحرف NUL (في الموضع %1) ولا يستطيع خادم PostgreSQL حفظه</translation>
    </message>
    <message>
        <source>The text holds half of a surrogate pair (at %1), which is not a character</source>
        <translation>النص يحوي نصف زوج بديل (في الموضع %1)، وهو ليس محرفاً</translation>
    </message>
    <message>
        <source>The PostgreSQL connection string is not valid: %1</source>
        <translation>سلسلة الاتصال بـPostgreSQL غير صحيحة: %1</translation>
    </message>
    <message>
        <source>Cannot connect to the PostgreSQL server %1: out of memory</source>
        <translation>تعذّر الاتصال بخادم PostgreSQL ‏%1: نفدت الذاكرة</translation>
    </message>
    <message>
        <source>Cannot connect to the PostgreSQL server %1: %2</source>
        <translation>تعذّر الاتصال بخادم PostgreSQL ‏%1: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 does not accept UTF-8 text</source>
        <translation>خادم PostgreSQL ‏%1 لا يقبل نصوص UTF-8</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 broke while committing (%2); whether the server saved the transaction is not known</source>
        <translation>انقطع الاتصال بخادم PostgreSQL ‏%1 أثناء الإثبات (%2)؛ لا يُعرف أحفظ الخادم المعاملة أم لا</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 was lost (%2); nothing of the open transaction was saved</source>
        <translation>فُقد الاتصال بخادم PostgreSQL ‏%1 (%2)؛ لم يُحفظ شيء من المعاملة المفتوحة</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 was lost (%2)</source>
        <translation>فُقد الاتصال بخادم PostgreSQL ‏%1 (%2)</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 does not allow the user %2 this: %3</source>
        <translation>خادم PostgreSQL ‏%1 لا يسمح للمستخدم %2 بهذا: %3</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 is read-only: %2</source>
        <translation>قاعدة بيانات PostgreSQL ‏%1 للقراءة فقط: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 refused the statement: %2</source>
        <translation>رفض خادم PostgreSQL ‏%1 الأمر: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 rolled the transaction back because a statement in it had failed; nothing of it was saved</source>
        <translation>تراجع خادم PostgreSQL ‏%1 عن المعاملة لأن أحد أوامرها فشل؛ لم يُحفظ منها شيء</translation>
    </message>
    <message>
        <source>Cannot listen to %1 on %2: %3</source>
        <translation>تعذّر الاستماع إلى %1 على %2: %3</translation>
    </message>
    <message>
        <source>The text holds a NUL character, which the PostgreSQL server cannot store.</source>
        <translation>النص يحوي المحرف NUL ولا يستطيع خادم PostgreSQL حفظه.</translation>
    </message>
    <message>
        <source>The value is not text (its bytes are not UTF-8), and the PostgreSQL server keeps the dictionaries as text.</source>
        <translation>القيمة ليست نصاً (بايتاتها ليست UTF-8)، وخادم PostgreSQL يحفظ المعاجم نصوصاً.</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 holds no Lexora dictionary. Make one in it with: lexora-cli init --db CONNECTION</source>
        <translation>قاعدة بيانات PostgreSQL ‏%1 لا تحوي معجم Lexora. أنشئه فيها بالأمر: lexora-cli init --db CONNECTION</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 already holds a Lexora dictionary; nothing was changed.</source>
        <translation>قاعدة بيانات PostgreSQL ‏%1 تحوي معجم Lexora من قبل؛ لم يتغير شيء.</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 holds other tables (%2). Lexora makes its tables only in an empty database; nothing was changed.</source>
        <translation>قاعدة بيانات PostgreSQL ‏%1 تحوي جداول أخرى (%2). لا ينشئ Lexora جداوله إلا في قاعدة بيانات فارغة؛ لم يتغير شيء.</translation>
    </message>
    <message>
        <source>the PostgreSQL database %1 may only be read by this user; nothing was saved</source>
        <translation>لا يملك هذا المستخدم إلا قراءة قاعدة بيانات PostgreSQL ‏%1؛ لم يُحفظ شيء</translation>
    </message>
    <message>
        <source>the connection to the PostgreSQL server %1 was lost; nothing was saved</source>
        <translation>فُقد الاتصال بخادم PostgreSQL ‏%1؛ لم يُحفظ شيء</translation>
    </message>
    <message>
        <source>Nothing was saved.</source>
        <translation>لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>%1; nothing was saved.</source>
        <translation>%1؛ لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>Another user&apos;s save on %1 has held the dictionaries for 10 seconds; nothing was saved. Try again.</source>
        <translation>حفظُ مستخدم آخر على %1 يمسك المعاجم منذ ١٠ ثوانٍ؛ لم يُحفظ شيء. حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>The database was opened again on a file; open its full-text index again.</source>
        <translation>فُتحت قاعدة البيانات من جديد على ملف؛ افتح فهرس البحث في ترجماتها من جديد.</translation>
    </message>
    <message>
        <source>Another user&apos;s change on %1 has held the dictionaries for 10 seconds; the full-text index could not take it in. Try again.</source>
        <translation>تغييرُ مستخدم آخر على %1 يمسك المعاجم منذ ١٠ ثوانٍ؛ لم يستطع فهرس البحث في الترجمات أن يأخذه. حاول مرة أخرى.</translation>
    </message>
</context>
</TS>
