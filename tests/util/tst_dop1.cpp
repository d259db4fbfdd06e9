// SPDX-License-Identifier: MIT
// The text-to-integer conversion, Modulo, the time texts, atol and the file check.
#include "util/dop1.h"
#include "util/tickoraerror.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Pins down the edges of the Dop1 helpers: which texts count as integers, how remainders and times
// of day treat negative numbers, and which paths pass as readable files. Most tests are a pair, a
// _data slot filling a table and a slot of the same name that runs once per row; errors and file
// checks are written out directly. Two ways of reading numbers stand side by side: the strict one
// refuses a text that is not wholly a number, while AtoL() takes the leading digits and gives a
// value for any row in its table.
class TestDop1 : public QObject
{
    Q_OBJECT
private slots:
    void textToInt_data();
    void textToInt();
    void textToIntRaisesConvertError();
    void modulo_data();
    void modulo();
    void secondsToTime_data();
    void secondsToTime();
    void timeToSeconds_data();
    void timeToSeconds();
    void timeToSecondsRaises();
    void atol_data();
    void atol();
    void fileReadable();
};

void TestDop1::textToInt_data()
{
    QTest::addColumn<QString>("text");
    // Where this is false, the value column is a mere filler and is not compared.
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "18" << true << 18;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only blanks") << "   " << false << 0;
    QTest::newRow("trailing letter") << "1a" << false << 0;
    QTest::newRow("leading blanks") << "   42" << true << 42;
    // Blanks are skipped at the front only, and a tab is not one of them; AtoL() below does skip
    // it.
    QTest::newRow("leading tab is not a blank") << "\t42" << false << 0;
    QTest::newRow("trailing blank") << "42 " << false << 0;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("minus sign") << "-7" << true << -7;
    QTest::newRow("blanks before sign") << "  -7" << true << -7;
    QTest::newRow("blank after sign") << "- 7" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "+-7" << false << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("one past largest") << "2147483648" << false << 0;
    // Written as a cast bit pattern because -2147483648 is a negated literal too large for int,
    // and its type would not match the int column.
    QTest::newRow("smallest") << "-2147483648" << true << int(0x80000000);
    QTest::newRow("one past smallest") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x10" << true << 16;
    QTest::newRow("X hex") << "X10" << true << 16;
    QTest::newRow("0x hex") << "0x10" << true << 16;
    QTest::newRow("0X hex") << "0XfF" << true << 255;
    QTest::newRow("blanks before hex") << "  $10" << true << 16;
    // Hex digits fill the 32 bits as a pattern, so values past the largest positive int are
    // accepted and turn negative, unlike the decimal 2147483648 above.
    QTest::newRow("eight F digits read as -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("high bit pattern") << "0x80000000" << true << int(0x80000000);
    // The limit of eight hex digits is counted after leading zeros: sixteen digits pass here,
    // while the nine in the next row do not.
    QTest::newRow("leading zeros are not significant") << "$0000000012345678" << true << 0x12345678;
    QTest::newRow("nine significant digits") << "$123456789" << false << 0;
    QTest::newRow("prefix alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    // A sign is for decimal numbers only; before any hex prefix it makes the text invalid.
    QTest::newRow("sign before hex prefix") << "-$10" << false << 0;
    QTest::newRow("plus before hex prefix") << "+0x10" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("blank after hex") << "$10 " << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    // Unicode classes this character as a digit, so a check by character class would let it
    // through; it must be refused.
    QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x91") << false << 0;
}

void TestDop1::textToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<qint32> result = Dop1::TryTextToInt(text);
    QCOMPARE(result.has_value(), ok);
    // IsInteger() has to agree with the conversion on every row, or a text could pass the check
    // and then fail to convert.
    QCOMPARE(Dop1::IsInteger(text), ok);
    // An empty optional must not be dereferenced, so the value is compared only for rows that
    // convert.
    if (ok)
        QCOMPARE(*result, value);
}

void TestDop1::textToIntRaisesConvertError()
{
    QCOMPARE(Dop1::TextToInt(QStringLiteral(" 12")), 12);
    try {
        Dop1::TextToInt(QStringLiteral("abc"));
        // Reached only when the call returns instead of throwing.
        QFAIL("no error raised");
    } catch (const ConvertError &error) {
        // The message quotes the offending text unchanged.
        QCOMPARE(error.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

void TestDop1::modulo_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("result");
    // The % operator is undefined for a zero divisor, so this case needs an answer of its own.
    QTest::newRow("zero divisor gives 0") << 7 << 0 << 0;
    // The quotient is cut towards zero: -7 is 3 * -2 - 1, so the result takes the sign of the
    // dividend, not of the divisor.
    QTest::newRow("negative dividend keeps its sign") << -7 << 3 << -1;
    QTest::newRow("negative divisor") << 7 << -3 << 1;
    QTest::newRow("plain") << 86401 << 86400 << 1;
    // The remainder is 0, but the quotient 2147483648 does not fit an int, and a plain % can stop
    // the process on such operands.
    QTest::newRow("smallest int by -1 does not trap") << int(0x80000000) << -1 << 0;
}

void TestDop1::modulo()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, result);
    QCOMPARE(Dop1::Modulo(a, b), result);
}

void TestDop1::secondsToTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("3723") << 3723 << "01:02:03";
    QTest::newRow("45005") << 45005 << "12:30:05";
    // Negative seconds count back from midnight: -1 becomes 86399. A bare Modulo() would leave it
    // at -1.
    QTest::newRow("-1 wraps to the day before") << -1 << "23:59:59";
    QTest::newRow("86400 wraps to midnight") << 86400 << "00:00:00";
    QTest::newRow("zero") << 0 << "00:00:00";
    QTest::newRow("90000") << 90000 << "01:00:00";
    QTest::newRow("-5400") << -5400 << "22:30:00";
    // Whole days drop out first, leaving -61; 86400 - 61 is 86339, which is 23:58:59.
    QTest::newRow("far negative") << -86400 * 3 - 61 << "23:58:59";
}

void TestDop1::secondsToTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(Dop1::SecondsToTime(seconds), text);
}

void TestDop1::timeToSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::newRow("morning") << "06:29:23" << 6 * 3600 + 29 * 60 + 23;
    QTest::newRow("midnight") << "00:00:00" << 0;
    QTest::newRow("last second") << "23:59:59" << 86399;
}

void TestDop1::timeToSeconds()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(Dop1::TimeToSeconds(text), seconds);
}

void TestDop1::timeToSecondsRaises()
{
    QVERIFY_THROWS_EXCEPTION(ConvertError, Dop1::TimeToSeconds(QStringLiteral("ab:00:00")));
    // A text without its seconds part is an error, not a time with zero seconds.
    QVERIFY_THROWS_EXCEPTION(ConvertError, Dop1::TimeToSeconds(QStringLiteral("12:00")));
    QVERIFY_THROWS_EXCEPTION(ConvertError, Dop1::TimeToSeconds(QString()));
}

void TestDop1::atol_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "8388608" << 8388608;
    QTest::newRow("digits then letters") << "12abc" << 12;
    QTest::newRow("no digits give 0") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    // Tabs count as white space to AtoL(), and the sign may follow them.
    QTest::newRow("white space and sign") << " \t-5" << -5;
    // Too large a number ends at the nearest int limit instead of failing, as it does in
    // TryTextToInt().
    QTest::newRow("saturates high") << "99999999999" << 2147483647;
    QTest::newRow("saturates low") << "-99999999999" << int(0x80000000);
    // Past the 64-bit range as well: the digits saturate, never wrap round to another colour.
    QTest::newRow("saturates past 64 bits") << "9223372036854775808" << 2147483647;
    QTest::newRow("saturates low past 64 bits") << "-9223372036854775809" << int(0x80000000);
    QTest::newRow("twenty nines") << "99999999999999999999" << 2147483647;
    // More digits than a 64-bit number can have, yet a small value: saturation must depend on the
    // value, not on the length of the text.
    QTest::newRow("leading zeros do not count") << "000000000000000000000042" << 42;
    // Reading stops at the x, so only the leading 0 counts.
    QTest::newRow("hex is not read") << "0x10" << 0;
}

void TestDop1::atol()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Dop1::AtoL(text), value);
}

void TestDop1::fileReadable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("picture.bmp"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file stays empty: being readable does not depend on having contents.
    f.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Mode 0600 lets the owner read the FIFO, so its refusal below is due to its kind and not to
    // its permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QVERIFY(Dop1::FileReadable(file));
    QVERIFY(!Dop1::FileReadable(QString()));
    QVERIFY(!Dop1::FileReadable(dir.filePath(QStringLiteral("missing.bmp"))));
    QVERIFY(!Dop1::FileReadable(dir.path()));
    // A FIFO would block the tick on open; it must be refused without opening.
    QVERIFY(!Dop1::FileReadable(fifo));
    // A device that can be opened and read without end is refused too; existing and being readable
    // is not enough.
    QVERIFY(!Dop1::FileReadable(QStringLiteral("/dev/zero")));
}

QTEST_GUILESS_MAIN(TestDop1)
#include "tst_dop1.moc"
