// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/UvcDescriptorParser.h"

#include <QtTest>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stands for a unit the parser must pass over; the tests rely on it differing from
// kVendorUnitGuid.
const Bytes kOtherGuid = {0x94, 0x73, 0xDF, 0xDD, 0x3E, 0x97, 0x27, 0x47,
                          0xBE, 0xD9, 0x04, 0xED, 0x64, 0x26, 0xDC, 0x67};
// Taken from the parser's own constant, so the test data follows if that GUID changes.
Bytes VendorGuid()
{
    return Bytes(UvcDescriptorParser::kVendorUnitGuid, UvcDescriptorParser::kVendorUnitGuid + 16);
}

// The two vectors must be different objects, as inserting a vector's own range into itself is
// undefined.
void Append(Bytes& out, const Bytes& part)
{
    out.insert(out.end(), part.begin(), part.end());
}

// The descriptors of a typical USB document camera as sysfs shows them: the
// device descriptor, then the configuration with an interface association,
// the VideoControl interface and its units, the interrupt endpoint and the
// VideoStreaming interface with an MJPEG format.
Bytes DeviceDescriptor()
{
    return {0x12, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, 0x6D, 0x04, 0x25, 0x08, 0x10, 0x00, 0x01, 0x02, 0x00, 0x01};
}

Bytes ConfigurationStart()
{
    return {0x09, 0x02, 0x00, 0x01, 0x02, 0x01, 0x00, 0x80, 0xFA, // configuration
            0x08, 0x0B, 0x00, 0x02, 0x0E, 0x03, 0x00, 0x02};      // interface association
}

// The number is a parameter because the parser can be told which interface to search. The
// descriptors that follow belong to this interface until the next interface descriptor.
Bytes VideoControlInterface(uint8_t nNumber)
{
    return {0x09, 0x04, nNumber, 0x00, 0x01, 0x0E, 0x01, 0x00, 0x02,
            // VC header, input terminal (camera), processing unit
            0x0D, 0x24, 0x01, 0x00, 0x01, 0x4D, 0x00, 0x80, 0xC3, 0xC9, 0x01, 0x01, 0x01, 0x12, 0x24, 0x02, 0x01, 0x01,
            0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x00, 0x00, 0x0B, 0x24, 0x05, 0x02, 0x01,
            0x00, 0x00, 0x02, 0x7F, 0x15, 0x00};
}

// Builds a unit of 4 + 16 + 6 = 26 bytes, matching its length byte 0x1A, so guid must be 16 bytes
// long. nUnit is the number the parser is expected to return.
Bytes ExtensionUnit(uint8_t nUnit, const Bytes& guid)
{
    Bytes out = {0x1A, 0x24, 0x06, nUnit};
    Append(out, guid);
    Append(out, {0x08, 0x01, 0x02, 0x01, 0xFF, 0x00}); // 8 controls, source unit 2, bitmap, no string
    return out;
}

Bytes VideoControlEnd()
{
    return {0x09, 0x24, 0x03, 0x04, 0x01, 0x01, 0x00, 0x03, 0x00, // output terminal
            0x07, 0x05, 0x83, 0x03, 0x10, 0x00, 0x06,             // interrupt endpoint
            0x05, 0x25, 0x03, 0x10, 0x00};
}

Bytes VideoStreamingInterface()
{
    return {0x09, 0x04, 0x01, 0x00, 0x00, 0x0E, 0x02, 0x00, 0x00, 0x0E, 0x24, 0x01, 0x01, 0x4F, 0x01, 0x81, 0x00, 0x04,
            0x02, 0x01, 0x00, 0x01, 0x00,
            // MJPEG format: the same subtype number (6) as an extension unit
            0x0B, 0x24, 0x06, 0x01, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x24, 0x07, 0x01, 0x00, 0x80, 0x07,
            0x38, 0x04, 0x00, 0x00, 0x7E, 0x00, 0x00, 0x00, 0xD2, 0x0F, 0x00, 0x48, 0x3F, 0x00, 0x15, 0x16, 0x05, 0x00,
            0x01, 0x15, 0x16, 0x05, 0x00};
}

// An audio-control interface whose feature unit has the extension unit's
// subtype number and is long enough to look like one.
Bytes AudioControlInterface()
{
    // Also 4 + 16 + 6 bytes and carrying the vendor GUID, with 9 in the place of the unit number.
    // A parser that ignored the kind of interface would return 9.
    Bytes out = {0x09, 0x04, 0x02, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x1A, 0x24, 0x06, 0x09};
    Append(out, VendorGuid());
    Append(out, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return out;
}

// Units go between the start and the end of the VideoControl interface, which is number 0. Some
// rows below compute offsets back from the end, so they depend on this order and on
// VideoStreamingInterface coming last.
Bytes Camera(const std::vector<Bytes>& vecUnits)
{
    Bytes out = DeviceDescriptor();
    Append(out, ConfigurationStart());
    Append(out, VideoControlInterface(0));
    for (const Bytes& unit : vecUnits)
        Append(out, unit);
    Append(out, VideoControlEnd());
    Append(out, VideoStreamingInterface());
    return out;
}

} // namespace

// Checks how UvcDescriptorParser finds the vendor's extension unit in raw USB descriptors. The
// helpers above assemble whole or deliberately broken byte sequences, the data function pairs them
// with an interface number and the expected unit, and the tests pass them to FindExtensionUnit.
class TestUvcDescriptors : public QObject
{
    Q_OBJECT
private slots:
    void findsUnit_data();
    void findsUnit();
    void nothingToRead();
};

// An interface number of -1 means that it is not known, and an expected unit of -1 means that none
// is found.
void TestUvcDescriptors::findsUnit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<int>("unit");

    auto row = [](const char* pszName, const Bytes& b, int nInterface, int nUnit) {
        QTest::newRow(pszName) << QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())) << nInterface
                               << nUnit;
    };
    row("vendor unit alone", Camera({ExtensionUnit(4, VendorGuid())}), 0, 4);
    row("vendor unit after another", Camera({ExtensionUnit(3, kOtherGuid), ExtensionUnit(6, VendorGuid())}), 0, 6);
    // Another vendor's unit must not get the vendor payloads.
    row("without the vendor GUID: no unit", Camera({ExtensionUnit(5, kOtherGuid), ExtensionUnit(3, kOtherGuid)}), -1,
        -1);
    row("no extension unit", Camera({}), 0, -1);

    // Assembled by hand because Camera has no place for an interface ahead of the video one. The
    // answer must be 7, from the video interface, and not 9 from the audio one.
    Bytes audioFirst = DeviceDescriptor();
    Append(audioFirst, ConfigurationStart());
    Append(audioFirst, AudioControlInterface());
    Append(audioFirst, VideoControlInterface(0));
    Append(audioFirst, ExtensionUnit(7, VendorGuid()));
    Append(audioFirst, VideoControlEnd());
    row("audio unit of the same subtype is not taken", audioFirst, -1, 7);

    // The same bytes serve two rows: only the interface number decides whether unit 9 on interface
    // 2 is found.
    Bytes twoFunctions = Camera({ExtensionUnit(3, kOtherGuid)});
    Append(twoFunctions, VideoControlInterface(2));
    Append(twoFunctions, ExtensionUnit(9, VendorGuid()));
    row("other video function ignored when the interface is known", twoFunctions, 0, -1);
    row("any video function when the interface is not known", twoFunctions, -1, 9);

    Bytes tooShort = Camera({ExtensionUnit(4, VendorGuid())});
    const Bytes unit = ExtensionUnit(4, VendorGuid());
    // The iterator points into tooShort, which must stay unmodified until the part before the unit
    // has been copied.
    const auto at = std::search(tooShort.begin(), tooShort.end(), unit.begin(), unit.end());
    // Twenty bytes are the 4 leading ones and the complete GUID. The GUID therefore matches, and
    // only the length check can reject the unit.
    Bytes shortUnit(unit.begin(), unit.begin() + 20);
    shortUnit[0] = 20; // bLength too small to hold the fields after the GUID
    Bytes shortened(tooShort.begin(), at);
    Append(shortened, shortUnit);
    Append(shortened, VideoControlEnd());
    row("unit descriptor too short", shortened, 0, -1);

    const Bytes full = Camera({ExtensionUnit(3, kOtherGuid), ExtensionUnit(6, VendorGuid())});
    // The vendor unit is the last one, so its start lies 26 bytes before the end of the units: 223
    // - 21 - 64 - 26 = 112.
    const size_t nVendorAt = full.size() - VideoControlEnd().size() - VideoStreamingInterface().size() - 26;
    // Keeps 8 of the 16 GUID bytes, so comparing the whole GUID would read past the data.
    row("cut inside the vendor unit", Bytes(full.begin(), full.begin() + nVendorAt + 12), 0, -1);
    // Ends 16 bytes into the first unit, before the vendor unit begins.
    row("cut inside the first unit", Bytes(full.begin(), full.begin() + nVendorAt - 10), 0, -1);
    row("cut inside the device descriptor", Bytes(full.begin(), full.begin() + 7), 0, -1);

    Bytes zeroLength = Camera({ExtensionUnit(3, kOtherGuid)});
    // The same calculation with a single unit gives 223 - 26 - 21 - 64 - 26 = 86.
    const size_t nUnitAt = zeroLength.size() - VideoControlEnd().size() - VideoStreamingInterface().size() - 26;
    zeroLength[nUnitAt] = 0; // bLength 0 would loop forever if trusted
    row("zero bLength", zeroLength, 0, -1);

    Bytes overlong = Camera({ExtensionUnit(3, kOtherGuid), ExtensionUnit(6, VendorGuid())});
    // Built from the same units as full, so nVendorAt applies here too: 112 + 255 lies far beyond
    // the 223 bytes present, and the unit is refused although its GUID is intact.
    overlong[nVendorAt] = 0xFF; // runs past the end of the data
    row("bLength past the end", overlong, 0, -1);
}

void TestUvcDescriptors::findsUnit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, interfaceNumber);
    QTEST(UvcDescriptorParser::FindExtensionUnit(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                 size_t(bytes.size()), interfaceNumber),
          "unit");
}

// A null pointer gives -1 even with a size of 100, so the size alone must not lead to a read. The
// single byte announces a descriptor of 9 bytes but has not even a type byte after it.
void TestUvcDescriptors::nothingToRead()
{
    QCOMPARE(UvcDescriptorParser::FindExtensionUnit(nullptr, 100), -1);
    const uint8_t one = 0x09;
    QCOMPARE(UvcDescriptorParser::FindExtensionUnit(&one, 1), -1);
}

QTEST_GUILESS_MAIN(TestUvcDescriptors)
#include "tst_uvcdescriptors.moc"
