/*
 * Runs the whole encoding of a byte string into a symbol record. The input is split into segments,
 * their estimated bit length selects version and level, and the resulting codewords are drawn into
 * a matrix, masked and labelled. The record is reset first, so a failed call leaves no modules
 * from an earlier one.
 */
#include "qr/qrencoder.h"

#include "qr/qrdatacodewords.h"
#include "qr/qrmatrix.h"
#include "qr/qrreedsolomon.h"
#include "qr/qrsegments.h"

namespace {

QrLevel StartingLevel(int eccOption)
{
    switch (eccOption) {
    case 2:
        return QrLevel::M;
    case 3:
        return QrLevel::Q;
    case 4:
        return QrLevel::H;
    default:
        return QrLevel::L;
    }
}

bool Holds(int version, QrLevel level, long estimateBits)
{
    return 8L * QrDataCodewords(version, level) >= estimateBits;
}

} // namespace

std::optional<QrVersionChoice> ChooseQrVersion(long estimateBits, int eccOption)
{
    const QrLevel start = StartingLevel(eccOption);
    // Testing the largest version first also guarantees that the search loop below ends.
    if (!Holds(kQrMaxVersion, start, estimateBits))
        return std::nullopt;
    int version = kQrMinVersion;
    while (!Holds(version, start, estimateBits))
        ++version;
    QrLevel level = start;
    // A level below `start` may be assigned in passing, but `start` fits at this version too and
    // comes later in the list, so the result never drops below it.
    for (QrLevel higher : {QrLevel::M, QrLevel::Q, QrLevel::H})
        if (Holds(version, higher, estimateBits))
            level = higher;
    return QrVersionChoice{version, level};
}

int EncodeQr(TQrSymbolData& symbol, std::span<const std::uint8_t> input)
{
    symbol.Size = 0;
    symbol.Modules.clear();
    symbol.ErrorText.clear();
    symbol.Bars.reset();
    symbol.Version = 0;
    symbol.Level = 0;
    symbol.Mask = -1;

    const std::vector<QrSegment> segments = SplitQrSegments(input);
    const std::optional<QrVersionChoice> choice = ChooseQrVersion(QrEstimateBits(segments), symbol.EccOption);
    if (!choice) {
        symbol.ErrorText = kQrTooLongText;
        return kQrEncodeTooLong;
    }

    const int version = choice->version;
    const QrLevel level = choice->level;
    const std::vector<std::uint8_t> data =
        BuildQrDataCodewords(input, segments, version, QrDataCodewords(version, level));
    const std::vector<std::uint8_t> codewords =
        QrInterleave(data, QrBlockCount(version, level), QrTotalCodewords(version));

    QrMatrix matrix(version);
    matrix.drawFunctionPatterns();
    matrix.placeCodewords(codewords);
    // The mask is chosen while the information areas are still light, and the format word needs
    // the chosen mask, so these steps cannot be swapped.
    const int mask = matrix.lowestPenaltyMask();
    matrix.applyMask(mask);
    matrix.writeFormatInformation(level, mask);
    matrix.writeVersionInformation();

    symbol.Size = matrix.size();
    symbol.Modules = std::move(matrix).takeModules();
    symbol.Version = version;
    symbol.Level = QrLevelLetter(level);
    symbol.Mask = mask;
    return kQrEncodeOk;
}
