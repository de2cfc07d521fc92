REM 選択図形の移動複写
@echo off
REM #jww
REM #cd
REM #zz
REM #bz
REM #h1
REM #hc 移動複写する図形を範囲選択して下さい
REM #e
REM 移動量（横 縦）は次の行で変えてください
copy_moved.exe 100 0
