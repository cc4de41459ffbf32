#!/usr/bin/env python3
"""A thermometer module served by pymodbus: Modbus RTU on the serial device
given, at the address given, 19200 baud, 8N1. Its input registers: from 0, three
int16 sensors in 0.1 °C (25.3 °C, -10.0 °C and the open-probe code 0x7FFF);
from 100, 25.5 °C as a float32 high word first and -12.25 °C low word first.
It serves until it is ended."""
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer

device, address = sys.argv[1], int(sys.argv[2])
registers = [0] * 104
registers[0:3] = [253, 0xFF9C, 0x7FFF]
registers[100:104] = [0x41CC, 0x0000, 0x0000, 0xC144]
module = ModbusSlaveContext(ir=ModbusSequentialDataBlock(0, registers), zero_mode=True)
StartSerialServer(context=ModbusServerContext(slaves={address: module}, single=False), framer=ModbusRtuFramer,
                  port=device, baudrate=19200, bytesize=8, parity="N", stopbits=1)
