REM 端点に点を作図
@echo off
REM #jww
REM #cd
REM #zz
REM #bz
REM #h1
REM #hc 端点に点を作図する図形を範囲選択して下さい
REM #e
tx58.exe
