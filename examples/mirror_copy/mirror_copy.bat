REM 選択図形の鏡像複写
@echo off
REM #jww
REM #cd
REM #zz
REM #bz
REM #h1
REM #hc 鏡像を作図する図形を範囲選択して下さい
REM #e
REM 対称軸の2点（X1 Y1 X2 Y2、用紙上の mm）は次の行で変えてください
mirror_copy.exe 0 0 0 1
