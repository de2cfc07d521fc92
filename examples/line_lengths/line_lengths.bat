REM ü‚Ì’·‚³‚ð‹L“ü
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc ’·‚³‚ð‹L“ü‚·‚éü‚ð”ÍˆÍ‘I‘ð‚µ‚Ä‰º‚³‚¢
REM #e
line_lengths.exe
