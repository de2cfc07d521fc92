REM 選択図形のレイヤ別集計
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc 集計する図形を範囲選択して下さい
REM #e
layer_report.exe
pause
