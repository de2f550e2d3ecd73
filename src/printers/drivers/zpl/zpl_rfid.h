#pragma once
// The RFID write commands of a ZPL II label: the EPC data with its protocol-control word,
// then the passwords and the lock states.

#include <QString>

class IObModelBarCode;

// The protocol-control word for words 16-bit words of EPC data: the length in its five
// high bits, then the UMI and AFI bits, the EPC AFI value in the low byte; four upper-case
// hexadecimal digits. Raises EMyException when the length does not fit five bits (more than
// 31 words), which the printer would misread as another tag layout.
QString RFIDProtocolControlWord(int words, bool umi, bool afi, int epcAfi);

// The whole RFID part of the field: the data line, and the password and lock lines when a
// password is enabled. Every line ends with CR LF. Data and passwords given as hexadecimal go
// into the commands as they are, so anything but hexadecimal digits in them is refused with
// an error naming the object (objectName): "^XZ" there would end the format and let the rest
// of the value be a label of its own.
QString BuildZPLRFIDCommands(IObModelBarCode& model, const QString& objectName);
