<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>lexora</name>
    <message>
        <source>the disk is full (%1)</source>
        <translation>دیسک پر است (%1)</translation>
    </message>
    <message>
        <source>the disk reported an input/output error</source>
        <translation>دیسک خطای خواندن یا نوشتن گزارش کرد</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>سامانه پرونده‌ها فقط خواندنی است</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>پرونده فقط خواندنی است</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>نوشتن %1 ممکن نشد: %2</translation>
    </message>
    <message>
        <source>Cannot put %1 in place of %2: %3</source>
        <translation>گذاشتن %1 به جای %2 ممکن نشد: %3</translation>
    </message>
    <message>
        <source>The conversion was cancelled.</source>
        <translation>تبدیل لغو شد.</translation>
    </message>
    <message>
        <source>%1 takes %2 columns, not %3.</source>
        <translation>%1 به %2 ستون نیاز دارد، نه %3.</translation>
    </message>
    <message>
        <source>%1, row %2, column %3</source>
        <translation>%1، ردیف %2، ستون %3</translation>
    </message>
    <message>
        <source>%1, row %2</source>
        <translation>%1، ردیف %2</translation>
    </message>
    <message>
        <source>%1: “%2” is not a number.</source>
        <translation>%1: «%2» عدد نیست.</translation>
    </message>
    <message>
        <source>%1: the headword is longer than the 255 characters the database takes.</source>
        <translation>%1: کلمه از ۲۵۵ نویسه‌ای که بانک اطلاعات می‌پذیرد بلندتر است.</translation>
    </message>
    <message>
        <source>%1: the database refused the row: %2</source>
        <translation>%1: بانک اطلاعات این ردیف را نپذیرفت: %2</translation>
    </message>
    <message>
        <source>The table %1 records %2 rows; %3 were read and %4 written.</source>
        <translation>جدول %1 دارای %2 ردیف است؛ %3 ردیف خوانده و %4 ردیف نوشته شد.</translation>
    </message>
    <message>
        <source>the reader did not read every table</source>
        <translation>خواننده همه جدول‌ها را نخواند</translation>
    </message>
    <message>
        <source>it is not an Access database</source>
        <translation>بانک اطلاعات Access نیست</translation>
    </message>
    <message>
        <source>the new database was not closed cleanly</source>
        <translation>بانک اطلاعات تازه درست بسته نشد</translation>
    </message>
    <message>
        <source>it cannot be renamed to %1</source>
        <translation>تغییر نام آن به %1 ممکن نیست</translation>
    </message>
    <message>
        <source>The Access database %1 was not converted and is left as it was: %2</source>
        <translation>بانک اطلاعات Access %1 تبدیل نشد و همان‌گونه که بود ماند: %2</translation>
    </message>
    <message>
        <source>%1, row %2: %3; nothing was imported.</source>
        <translation>%1، ردیف %2: %3؛ چیزی وارد نشد.</translation>
    </message>
    <message>
        <source>The table %1 records %2 rows but %3 were read; nothing was imported.</source>
        <translation>جدول %1 دارای %2 ردیف است ولی %3 ردیف خوانده شد؛ چیزی وارد نشد.</translation>
    </message>
    <message>
        <source>%1: the value came through with %2 of its %3 characters; nothing was converted.</source>
        <translation>%1: از %3 نویسه این مقدار تنها %2 نویسه رسید؛ چیزی تبدیل نشد.</translation>
    </message>
    <message>
        <source>%1 lists no tables at all: the file looks damaged or cut short.</source>
        <translation>%1 هیچ جدولی ندارد: پرونده آسیب‌دیده یا ناقص به نظر می‌رسد.</translation>
    </message>
    <message>
        <source>%1 has no table “%2” (its tables: %3).</source>
        <translation>%1 جدولی به نام «%2» ندارد (جدول‌های آن: %3).</translation>
    </message>
    <message>
        <source>%1: the table “%2” cannot be read.</source>
        <translation>%1: جدول «%2» خوانده نمی‌شود.</translation>
    </message>
    <message>
        <source>%1: the memo value is damaged.</source>
        <translation>%1: مقدار متن بلند آسیب دیده است.</translation>
    </message>
    <message>
        <source>%1: a page of the memo value cannot be read.</source>
        <translation>%1: یکی از صفحه‌های مقدار متن بلند خوانده نمی‌شود.</translation>
    </message>
    <message>
        <source>%1: the memo value has a form this reader does not know.</source>
        <translation>%1: مقدار متن بلند قالبی دارد که این خواننده آن را نمی‌شناسد.</translation>
    </message>
    <message>
        <source>%1: the memo value holds %2 bytes where its header says %3.</source>
        <translation>%1: مقدار متن بلند %2 بایت دارد، در حالی که سرآیند آن %3 می‌گوید.</translation>
    </message>
    <message>
        <source>The Access database %1 does not exist.</source>
        <translation>بانک اطلاعات Access %1 وجود ندارد.</translation>
    </message>
    <message>
        <source>%1 is not an Access database.</source>
        <translation>%1 بانک اطلاعات Access نیست.</translation>
    </message>
    <message>
        <source>The Access database %1 cannot be opened.</source>
        <translation>بانک اطلاعات Access %1 باز نمی‌شود.</translation>
    </message>
    <message>
        <source>The code page %1 is not known on this system.</source>
        <translation>صفحه کد %1 در این سیستم شناخته نیست.</translation>
    </message>
    <message>
        <source>%1: the list of tables cannot be read.</source>
        <translation>%1: فهرست جدول‌ها خوانده نمی‌شود.</translation>
    </message>
    <message>
        <source>The table “%1” of %2 has no column “%3”.</source>
        <translation>جدول «%1» از %2 ستونی به نام «%3» ندارد.</translation>
    </message>
    <message>
        <source>The column “%1” of “%2” holds binary data, not text.</source>
        <translation>ستون «%1» از «%2» داده دودویی دارد، نه متن.</translation>
    </message>
    <message>
        <source>%1: the value does not fit the room it was given.</source>
        <translation>%1: مقدار در جایی که برایش در نظر گرفته شده بود جا نمی‌شود.</translation>
    </message>
    <message>
        <source>a memory access fault</source>
        <translation>خطای دسترسی به حافظه</translation>
    </message>
    <message>
        <source>a bus error</source>
        <translation>خطای گذرگاه</translation>
    </message>
    <message>
        <source>an abort</source>
        <translation>توقف اضطراری</translation>
    </message>
    <message>
        <source>an arithmetic fault</source>
        <translation>خطای حسابی</translation>
    </message>
    <message>
        <source>a trap</source>
        <translation>تله</translation>
    </message>
    <message>
        <source>signal %1</source>
        <translation>سیگنال %1</translation>
    </message>
    <message>
        <source>cannot start the reader: %1</source>
        <translation>خواننده راه‌اندازی نمی‌شود: %1</translation>
    </message>
    <message>
        <source>cannot start the reader %1: %2</source>
        <translation>خواننده %1 راه‌اندازی نمی‌شود: %2</translation>
    </message>
    <message>
        <source>the reader was started without its request</source>
        <translation>خواننده بدون درخواستش راه‌اندازی شد</translation>
    </message>
    <message>
        <source>it has no table %1</source>
        <translation>جدول %1 را ندارد</translation>
    </message>
    <message>
        <source>the file looks damaged: reading it needed more than the %1 MiB of memory a reader may use</source>
        <translation>پرونده آسیب‌دیده به نظر می‌رسد: خواندن آن بیش از %1 مبی‌بایت حافظه‌ای که خواننده اجازه دارد لازم داشت</translation>
    </message>
    <message>
        <source>the reader sent data that is not ours</source>
        <translation>خواننده داده‌ای فرستاد که در قالب ما نیست</translation>
    </message>
    <message>
        <source>the reader failed</source>
        <translation>خواننده ناکام ماند</translation>
    </message>
    <message>
        <source>reading it took longer than %1 seconds</source>
        <translation>خواندن آن بیش از %1 ثانیه طول کشید</translation>
    </message>
    <message>
        <source>reading it took more than %1 seconds of processor time</source>
        <translation>خواندن آن بیش از %1 ثانیه از زمان پردازنده گرفت</translation>
    </message>
    <message>
        <source>reading it needed more than the %1 MiB of memory a reader may use</source>
        <translation>خواندن آن بیش از %1 مبی‌بایت حافظه‌ای که خواننده اجازه دارد لازم داشت</translation>
    </message>
    <message>
        <source>the reader stopped on %1</source>
        <translation>خواننده بر اثر %1 متوقف شد</translation>
    </message>
    <message>
        <source>the reader stopped without finishing (exit status %1)</source>
        <translation>خواننده پیش از پایان کار متوقف شد (وضعیت خروج %1)</translation>
    </message>
    <message>
        <source> (the library said: “%1”)</source>
        <translation> (کتابخانه گفت: «%1»)</translation>
    </message>
    <message>
        <source>the file looks damaged: %1</source>
        <translation>پرونده آسیب‌دیده به نظر می‌رسد: %1</translation>
    </message>
    <message>
        <source>Cannot copy the dictionary database %1 to %2: %3</source>
        <translation>رونوشت‌برداری از بانک اطلاعات فرهنگ %1 در %2 ممکن نشد: %3</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>پوشه %1 ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>the dictionary database</source>
        <translation>بانک اطلاعات فرهنگ</translation>
    </message>
    <message>
        <source>The entry %1 was saved in %2, but %3 could not be kept in step with it: the entry %4 was refused (%5). Words before it were carried over; it and the words after it were not.</source>
        <translation>کلمه %1 در %2 ذخیره شد، ولی %3 با آن هماهنگ نشد: کلمه %4 پذیرفته نشد (%5). کلمه‌های پیش از آن منتقل شدند؛ خود آن و کلمه‌های پس از آن منتقل نشدند.</translation>
    </message>
    <message>
        <source>The entry %1 was saved in %2 and %3 was kept in step with it, but its marks could not be written (%4).</source>
        <translation>کلمه %1 در %2 ذخیره شد و %3 با آن هماهنگ شد، ولی نشانه‌های آن نوشته نشد (%4).</translation>
    </message>
    <message>
        <source>The dictionary database is not open.</source>
        <translation>بانک اطلاعات فرهنگ باز نیست.</translation>
    </message>
    <message>
        <source>The dictionary database %1 does not exist.</source>
        <translation>بانک اطلاعات فرهنگ %1 وجود ندارد.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a dictionary database.</source>
        <translation>%1 پوشه است، نه بانک اطلاعات فرهنگ.</translation>
    </message>
    <message>
        <source>The dictionary database %1 cannot be read: %2</source>
        <translation>بانک اطلاعات فرهنگ %1 خوانده نمی‌شود: %2</translation>
    </message>
    <message>
        <source>%1 is a Microsoft Access database. Lexora keeps its dictionaries in its own format and cannot open it as it is.</source>
        <translation>%1 بانک اطلاعات Microsoft Access است. لکسورا فرهنگ‌هایش را در قالب خودش نگه می‌دارد و نمی‌تواند آن را همان‌گونه که هست باز کند.</translation>
    </message>
    <message>
        <source>%1 is not a Lexora dictionary database.</source>
        <translation>%1 بانک اطلاعات فرهنگ لکسورا نیست.</translation>
    </message>
    <message>
        <source>%1 was keyed by a newer version of Lexora (key folding %2; this version knows %3). Open it with that version.</source>
        <translation>%1 با نسخه تازه‌تری از لکسورا کلیدگذاری شده است (یکسان‌سازی کلید %2؛ این نسخه %3 را می‌شناسد). آن را با همان نسخه باز کنید.</translation>
    </message>
    <message>
        <source>; nothing was saved.</source>
        <translation>؛ چیزی ذخیره نشد.</translation>
    </message>
    <message>
        <source>There is no dictionary named %1.</source>
        <translation>فرهنگی به نام %1 وجود ندارد.</translation>
    </message>
    <message>
        <source>The database has no table %1.</source>
        <translation>بانک اطلاعات جدول %1 را ندارد.</translation>
    </message>
    <message>
        <source>The table %1 has no column %2.</source>
        <translation>جدول %1 ستون %2 را ندارد.</translation>
    </message>
    <message>
        <source>The table %1 has no index on zvag.</source>
        <translation>جدول %1 نمایه‌ای روی zvag ندارد.</translation>
    </message>
    <message>
        <source>; nothing was saved</source>
        <translation>؛ چیزی ذخیره نشد</translation>
    </message>
    <message>
        <source>the database refuses a headword longer than 255 characters</source>
        <translation>بانک اطلاعات کلمه بلندتر از ۲۵۵ نویسه را نمی‌پذیرد</translation>
    </message>
    <message>
        <source>the database refused the entry: %1</source>
        <translation>بانک اطلاعات کلمه را نپذیرفت: %1</translation>
    </message>
    <message>
        <source>There is no dictionary %1.</source>
        <translation>فرهنگ %1 وجود ندارد.</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 از پیش وجود دارد.</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>ساختن %1 ممکن نشد: %2</translation>
    </message>
    <message>
        <source>The database gave up the save after an earlier error; nothing of it was saved.</source>
        <translation>بانک اطلاعات پس از خطایی پیشین ذخیره را رها کرد؛ چیزی از آن ذخیره نشد.</translation>
    </message>
    <message>
        <source>The save could not be written to the file (%1); nothing of it was saved.</source>
        <translation>ذخیره در پرونده نوشته نشد (%1)؛ چیزی از آن ذخیره نشد.</translation>
    </message>
    <message>
        <source>The database gave up the save after an error; nothing of it was saved.</source>
        <translation>بانک اطلاعات پس از خطایی ذخیره را رها کرد؛ چیزی از آن ذخیره نشد.</translation>
    </message>
    <message>
        <source>An import cannot start while a save is running.</source>
        <translation>تا ذخیره در جریان است وارد کردن آغاز نمی‌شود.</translation>
    </message>
    <message>
        <source>%1 has no column %2.</source>
        <translation>%1 ستون %2 را ندارد.</translation>
    </message>
    <message>
        <source>The list</source>
        <translation>فهرست</translation>
    </message>
    <message>
        <source>“%1” is not a whole number.</source>
        <translation>«%1» عدد صحیح نیست.</translation>
    </message>
    <message>
        <source>%1: there is no current entry to edit.</source>
        <translation>%1: کلمه جاری‌ای برای ویرایش نیست.</translation>
    </message>
    <message>
        <source>%1: no entry is being edited or inserted, so there is nothing to save.</source>
        <translation>%1: هیچ کلمه‌ای در حال ویرایش یا افزودن نیست، پس چیزی برای ذخیره نیست.</translation>
    </message>
    <message>
        <source>in this program&apos;s other list</source>
        <translation>در فهرست دیگر همین برنامه</translation>
    </message>
    <message>
        <source>by another program</source>
        <translation>به دست برنامه‌ای دیگر</translation>
    </message>
    <message>
        <source>%1: the entry “%2” was changed %3 since you began editing it; your change was not saved. Cancel shows the saved text; saving again writes yours over it.</source>
        <translation>%1: کلمه «%2» از وقتی ویرایش آن را آغاز کردید %3 تغییر کرده است؛ تغییر شما ذخیره نشد. انصراف متن ذخیره‌شده را نشان می‌دهد؛ ذخیره دوباره متن شما را به جای آن می‌نویسد.</translation>
    </message>
    <message>
        <source>%1: there is no entry to delete.</source>
        <translation>%1: کلمه‌ای برای حذف نیست.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” had already been deleted by another program.</source>
        <translation>%1: کلمه «%2» پیش‌تر به دست برنامه‌ای دیگر حذف شده بود.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” was changed by another program since it was read; nothing was deleted.</source>
        <translation>%1: کلمه «%2» پس از خوانده شدن به دست برنامه‌ای دیگر تغییر کرد؛ چیزی حذف نشد.</translation>
    </message>
    <message>
        <source>%1: the bookmarked entry no longer exists.</source>
        <translation>%1: کلمه نشانه‌گذاری‌شده دیگر وجود ندارد.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” was deleted %3 while you were editing it; your change was not saved.</source>
        <translation>%1: کلمه «%2» هنگامی که آن را ویرایش می‌کردید %3 حذف شد؛ تغییر شما ذخیره نشد.</translation>
    </message>
    <message>
        <source>The dictionary %1 is not open.</source>
        <translation>فرهنگ %1 باز نیست.</translation>
    </message>
    <message>
        <source>The disk holding %1 is full</source>
        <translation>دیسکی که %1 روی آن است پر است</translation>
    </message>
    <message>
        <source>The disk reported an input/output error on %1</source>
        <translation>دیسک هنگام خواندن یا نوشتن %1 خطا گزارش کرد</translation>
    </message>
    <message>
        <source>%1 is read-only here: it or its folder may not be written</source>
        <translation>%1 در اینجا فقط خواندنی است: نوشتن در آن یا در پوشه‌اش مجاز نیست</translation>
    </message>
    <message>
        <source>%1 is locked by another program</source>
        <translation>%1 را برنامه‌ای دیگر قفل کرده است</translation>
    </message>
    <message>
        <source>%1 is not a Lexora dictionary database</source>
        <translation>%1 بانک اطلاعات فرهنگ لکسورا نیست</translation>
    </message>
    <message>
        <source>The dictionary database %1 cannot be used</source>
        <translation>بانک اطلاعات فرهنگ %1 قابل استفاده نیست</translation>
    </message>
    <message>
        <source>Full-text search needs at least %1 letters.</source>
        <translation>جستجو در ترجمه‌ها دست‌کم %1 حرف لازم دارد.</translation>
    </message>
    <message>
        <source>The full-text index of %1 has not been built.</source>
        <translation>فهرست جستجو در ترجمه‌های %1 ساخته نشده است.</translation>
    </message>
    <message>
        <source>The list of found entries is not open.</source>
        <translation>فهرست کلمه‌های یافته‌شده باز نیست.</translation>
    </message>
    <message>
        <source>The filtered list is not open.</source>
        <translation>فهرست محدودشده باز نیست.</translation>
    </message>
    <message>
        <source>%1: the entry is no longer in the file.</source>
        <translation>%1: کلمه دیگر در پرونده نیست.</translation>
    </message>
    <message>
        <source>%1: the entry “%2” has been deleted; nothing was saved.</source>
        <translation>%1: کلمه «%2» حذف شده است؛ چیزی ذخیره نشد.</translation>
    </message>
    <message>
        <source>%1: the entry has already been deleted.</source>
        <translation>%1: کلمه پیش‌تر حذف شده است.</translation>
    </message>
    <message>
        <source>the %1 holds a NUL character (U+0000) at character %2, where the database would cut it</source>
        <translation>%1 در نویسه %2 یک نویسه NUL (U+0000) دارد که بانک اطلاعات متن را همان‌جا می‌بُرد</translation>
    </message>
    <message>
        <source>the %1 holds half of a surrogate pair (U+%2) without its other half at character %3, which is not text</source>
        <translation>%1 در نویسه %3 نیمی از یک جفت جانشین (U+%2) را بی نیمه دیگرش دارد که متن نیست</translation>
    </message>
    <message>
        <source>headword</source>
        <translation>کلمه</translation>
    </message>
    <message>
        <source>translation</source>
        <translation>ترجمه</translation>
    </message>
    <message>
        <source>The list shows no data.</source>
        <translation>فهرست هیچ داده‌ای نشان نمی‌دهد.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; on line %2 of %3 is not a valid integer</source>
        <translation>«%1» در سطر %2 از %3 عدد صحیح معتبری نیست</translation>
    </message>
    <message>
        <source>the settings file</source>
        <translation>پرونده تنظیمات</translation>
    </message>
    <message>
        <source>Cannot open the settings file %1 for reading: %2</source>
        <translation>باز کردن پرونده تنظیمات %1 برای خواندن ممکن نشد: %2</translation>
    </message>
    <message>
        <source>Cannot read the settings file %1: %2</source>
        <translation>خواندن پرونده تنظیمات %1 ممکن نشد: %2</translation>
    </message>
    <message>
        <source>Cannot write the settings file %1: the folder %2 cannot be created</source>
        <translation>نوشتن پرونده تنظیمات %1 ممکن نشد: پوشه %2 ساخته نمی‌شود</translation>
    </message>
    <message>
        <source>The character set &quot;%1&quot; is not known to this system</source>
        <translation>مجموعه نویسه‌های «%1» در این سیستم شناخته نیست</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>خطای ناشناخته‌ای رخ داد</translation>
    </message>
    <message>
        <source>The entry %1 was not saved in %2: %3 could not be kept in step with it, as the entry %4 was refused (%5).</source>
        <translation>کلمه %1 در %2 ذخیره نشد: %3 با آن هماهنگ نشد، چون کلمه %4 پذیرفته نشد (%5).</translation>
    </message>
    <message>
        <source>The entry %1 was not saved in %2, nor %3 kept in step with it: its marks could not be written (%4).</source>
        <translation>کلمه %1 در %2 ذخیره نشد و %3 نیز با آن هماهنگ نشد: نشانه‌های آن نوشته نشد (%4).</translation>
    </message>
    <message>
        <source>%1: the entry “%2”, deleted while that save ran, was not deleted either; it is back in the list.</source>
        <translation>%1: کلمه «%2» که در میانه آن ذخیره حذف شد، آن هم حذف نشد؛ دوباره در فهرست است.</translation>
    </message>
    <message>
        <source>The full-text index cannot be used: %1</source>
        <translation>فهرست جستجو در ترجمه‌ها را نمی‌توان به کار برد: %1</translation>
    </message>
    <message>
        <source>The full-text index cannot be built while an entry is being saved; try again when the save has ended.</source>
        <translation>هنگام ذخیره‌ی یک مدخل نمی‌توان فهرست جستجو در ترجمه‌ها را ساخت؛ پس از پایان ذخیره دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>The full-text index of %1 cannot be kept in step with the database: its change log is missing.</source>
        <translation>فهرست جستجو در ترجمه‌های %1 را نمی‌توان با بانک اطلاعات هماهنگ نگه داشت: دفتر تغییرات آن نیست.</translation>
    </message>
    <message>
        <source>Other users&apos; saves show here again once the server answers.</source>
        <translation>ذخیره‌های کاربران دیگر وقتی سرور پاسخ دهد دوباره اینجا دیده می‌شوند.</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 was lost</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 از دست رفت</translation>
    </message>
    <message>
        <source>This build of Lexora has no PostgreSQL engine; %1 cannot be opened.</source>
        <translation>این نسخهٔ ساخته‌شدهٔ Lexora موتور PostgreSQL ندارد؛ %1 باز نمی‌شود.</translation>
    </message>
    <message>
        <source>the local server</source>
        <translation>سرور محلی</translation>
    </message>
    <message>
        <source>The connection string holds a password, which other users of this computer can see in the list of running programs and which stays in the shell&apos;s history. Keep the password in ~/.pgpass instead (a line host:port:database:user:password, in a file only you may read) and leave it out of the connection string</source>
        <translation>رشتهٔ اتصال گذرواژه دارد؛ کاربران دیگر این رایانه آن را در فهرست برنامه‌های در حال اجرا می‌بینند و در تاریخچهٔ پوسته می‌ماند. گذرواژه را به جای آن در ‎~/.pgpass‎ نگه دارید (یک سطر host:port:database:user:password، در پرونده‌ای که فقط خودتان بتوانید بخوانید) و آن را از رشتهٔ اتصال بردارید</translation>
    </message>
    <message>
        <source>the server the connection string names</source>
        <translation>سروری که رشتهٔ اتصال نام می‌برد</translation>
    </message>
    <message>
        <source>The text holds a NUL character (at %1), which the PostgreSQL server cannot store</source>
        <translation>متن نویسهٔ NUL دارد (در جای %1) که سرور PostgreSQL نمی‌تواند نگه دارد</translation>
    </message>
    <message>
        <source>The text holds half of a surrogate pair (at %1), which is not a character</source>
        <translation>متن نیمی از یک جفت جانشین دارد (در جای %1) که نویسه نیست</translation>
    </message>
    <message>
        <source>The PostgreSQL connection string is not valid: %1</source>
        <translation>رشتهٔ اتصال PostgreSQL درست نیست: %1</translation>
    </message>
    <message>
        <source>Cannot connect to the PostgreSQL server %1: out of memory</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 ممکن نشد: حافظه کافی نیست</translation>
    </message>
    <message>
        <source>Cannot connect to the PostgreSQL server %1: %2</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 ممکن نشد: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 does not accept UTF-8 text</source>
        <translation>سرور PostgreSQL ‏%1 متن UTF-8 نمی‌پذیرد</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 broke while committing (%2); whether the server saved the transaction is not known</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 هنگام ثبت قطع شد (%2)؛ معلوم نیست سرور تراکنش را ذخیره کرده است یا نه</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 was lost (%2); nothing of the open transaction was saved</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 از دست رفت (%2)؛ چیزی از تراکنش باز ذخیره نشد</translation>
    </message>
    <message>
        <source>The connection to the PostgreSQL server %1 was lost (%2)</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 از دست رفت (%2)</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 does not allow the user %2 this: %3</source>
        <translation>سرور PostgreSQL ‏%1 این کار را به کاربر %2 اجازه نمی‌دهد: %3</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 is read-only: %2</source>
        <translation>بانک اطلاعات PostgreSQL ‏%1 فقط خواندنی است: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 refused the statement: %2</source>
        <translation>سرور PostgreSQL ‏%1 دستور را نپذیرفت: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL server %1 rolled the transaction back because a statement in it had failed; nothing of it was saved</source>
        <translation>سرور PostgreSQL ‏%1 تراکنش را برگرداند چون یکی از دستورهایش شکست خورده بود؛ چیزی از آن ذخیره نشد</translation>
    </message>
    <message>
        <source>Cannot listen to %1 on %2: %3</source>
        <translation>گوش دادن به %1 روی %2 ممکن نشد: %3</translation>
    </message>
    <message>
        <source>The text holds a NUL character, which the PostgreSQL server cannot store.</source>
        <translation>متن نویسهٔ NUL دارد که سرور PostgreSQL نمی‌تواند نگه دارد.</translation>
    </message>
    <message>
        <source>The value is not text (its bytes are not UTF-8), and the PostgreSQL server keeps the dictionaries as text.</source>
        <translation>مقدار متن نیست (بایت‌هایش UTF-8 نیستند) و سرور PostgreSQL فرهنگ‌ها را به صورت متن نگه می‌دارد.</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 holds no Lexora dictionary. Make one in it with: lexora-cli init --db CONNECTION</source>
        <translation>بانک اطلاعات PostgreSQL ‏%1 فرهنگ Lexora ندارد. با این فرمان در آن بسازید: lexora-cli init --db CONNECTION</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 already holds a Lexora dictionary; nothing was changed.</source>
        <translation>بانک اطلاعات PostgreSQL ‏%1 از پیش فرهنگ Lexora دارد؛ چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>The PostgreSQL database %1 holds other tables (%2). Lexora makes its tables only in an empty database; nothing was changed.</source>
        <translation>بانک اطلاعات PostgreSQL ‏%1 جدول‌های دیگری دارد (%2). Lexora جدول‌هایش را فقط در بانک اطلاعات خالی می‌سازد؛ چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>the PostgreSQL database %1 may only be read by this user; nothing was saved</source>
        <translation>این کاربر بانک اطلاعات PostgreSQL ‏%1 را فقط می‌تواند بخواند؛ چیزی ذخیره نشد</translation>
    </message>
    <message>
        <source>the connection to the PostgreSQL server %1 was lost; nothing was saved</source>
        <translation>اتصال به سرور PostgreSQL ‏%1 از دست رفت؛ چیزی ذخیره نشد</translation>
    </message>
    <message>
        <source>Nothing was saved.</source>
        <translation>چیزی ذخیره نشد.</translation>
    </message>
    <message>
        <source>%1; nothing was saved.</source>
        <translation>%1؛ چیزی ذخیره نشد.</translation>
    </message>
    <message>
        <source>Another user&apos;s save on %1 has held the dictionaries for 10 seconds; nothing was saved. Try again.</source>
        <translation>ذخیرهٔ کاربر دیگری روی %1 فرهنگ‌ها را ۱۰ ثانیه در دست داشته است؛ چیزی ذخیره نشد. دوباره بکوشید.</translation>
    </message>
    <message>
        <source>The database was opened again on a file; open its full-text index again.</source>
        <translation>بانک اطلاعات دوباره روی یک پرونده باز شد؛ فهرست جستجو در ترجمه‌هایش را دوباره باز کنید.</translation>
    </message>
    <message>
        <source>Another user&apos;s change on %1 has held the dictionaries for 10 seconds; the full-text index could not take it in. Try again.</source>
        <translation>تغییر کاربر دیگری روی %1 فرهنگ‌ها را ۱۰ ثانیه در دست داشته است؛ فهرست جستجو در ترجمه‌ها نتوانست آن را بگیرد. دوباره بکوشید.</translation>
    </message>
</context>
</TS>
