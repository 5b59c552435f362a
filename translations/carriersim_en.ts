<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TForm1</name>
    <message>
        <source>温度変化によるキャリア変化のシュミレーション</source>
        <translation>Simulation of carrier changes with temperature</translation>
    </message>
    <message>
        <source>掃引の範囲: option タブの「刻み, To～Te」で変えられます</source>
        <translation>The sweep&apos;s range: change it on the option tab (&quot;Step, To–Te&quot;)</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>値の読み出し</source>
        <translation>Read-out</translation>
    </message>
    <message>
        <source>入力値＋１[K]まで表示します</source>
        <translation>Up to value + 1 [K]</translation>
    </message>
    <message>
        <source>読み出し</source>
        <translation>Read out</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>グラフを画像で保存...</source>
        <translation>Save chart as image...</translation>
    </message>
    <message>
        <source>CSVで書き出し...</source>
        <translation>Export as CSV...</translation>
    </message>
    <message>
        <source>CSV の先頭にパラメータを # で書く</source>
        <translation>Write the parameters at the top of the CSV after #</translation>
    </message>
    <message>
        <source>CSV に電離率・Ei・Ec の列を加える</source>
        <translation>Add ionised fraction, Ei and Ec columns to the CSV</translation>
    </message>
    <message>
        <source>パラメータ</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>デフォルト１</source>
        <translation>Default 1</translation>
    </message>
    <message>
        <source>デフォルト２</source>
        <translation>Default 2</translation>
    </message>
    <message>
        <source>デフォルト３</source>
        <translation>Default 3</translation>
    </message>
    <message>
        <source>デフォルト４</source>
        <translation>Default 4</translation>
    </message>
    <message>
        <source>測定データ</source>
        <translation>Measured data</translation>
    </message>
    <message>
        <source>読み込む...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>フィット...</source>
        <translation>Fit...</translation>
    </message>
    <message>
        <source>消去</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Hall 因子 r...</source>
        <translation>Hall factor r...</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Show all data</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>材料ファイルを開く</source>
        <translation>Open material file</translation>
    </message>
    <message>
        <source>材料ファイル (*.json)</source>
        <translation>Material files (*.json)</translation>
    </message>
    <message>
        <source>(この温度からの記録は表にありません)</source>
        <translation>(the table holds no record from this temperature)</translation>
    </message>
    <message>
        <source>画像で保存するグラフのタブを選んでから、もう一度実行してください。</source>
        <translation>Choose the tab of the chart to save as an image, then try again.</translation>
    </message>
    <message>
        <source>画像の形式はファイル名の拡張子で選びます。
.png、.svg、.pdf のいずれかを付けてください。</source>
        <translation>The image format follows the file name extension.
End the name with .png, .svg or .pdf.</translation>
    </message>
    <message>
        <source>画像を作れませんでした。</source>
        <translation>The image could not be made.</translation>
    </message>
    <message>
        <source>グラフを画像で保存できませんでした。</source>
        <translation>The chart could not be saved as an image.</translation>
    </message>
    <message>
        <source>CSVファイルを書き出せませんでした。</source>
        <translation>The CSV file could not be written.</translation>
    </message>
    <message>
        <source>測定データを開く</source>
        <translation>Open measured data</translation>
    </message>
    <message>
        <source>測定データ (*.csv *.txt *.dat);;すべて (*)</source>
        <translation>Measured data (*.csv *.txt *.dat);;All files (*)</translation>
    </message>
    <message>
        <source>測定データを開けませんでした。</source>
        <translation>The measured data could not be opened.</translation>
    </message>
    <message>
        <source>フィットする測定データがありません。</source>
        <translation>There are no measured data to fit.</translation>
    </message>
    <message>
        <source>「測定データ」→「読み込む...」で先に読み込んでください</source>
        <translation>Import them first with &quot;Measured data&quot; → &quot;Import...&quot;</translation>
    </message>
    <message>
        <source>Hall 因子</source>
        <translation>Hall factor</translation>
    </message>
    <message>
        <source>RH の列を密度 r/(q|RH|) として読むときの Hall 因子 r:</source>
        <translation>Hall factor r for reading an RH column as the density r/(q|RH|):</translation>
    </message>
    <message>
        <source>Hall 因子は正の数にしてください。</source>
        <translation>The Hall factor must be a positive number.</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>フィットできません。</source>
        <translation>Cannot fit.</translation>
    </message>
    <message>
        <source>フィットする測定量が選ばれていません</source>
        <translation>no measured quantity is chosen to fit</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>開始・終了のメッセージなしで実行</source>
        <translation>Run without the start and finish messages</translation>
    </message>
    <message>
        <source>表示中のデータをコピー</source>
        <translation>Copy the data shown</translation>
    </message>
    <message>
        <source>解析を開く...</source>
        <translation>Open analysis...</translation>
    </message>
    <message>
        <source>解析を保存...</source>
        <translation>Save analysis...</translation>
    </message>
    <message>
        <source>解析ファイルを読み込めませんでした。</source>
        <translation>The analysis file could not be read.</translation>
    </message>
    <message>
        <source>解析を保存</source>
        <translation>Save analysis</translation>
    </message>
    <message>
        <source>解析ファイル (*.carriersim)</source>
        <translation>Analysis files (*.carriersim)</translation>
    </message>
    <message>
        <source>解析を保存しました: %1</source>
        <translation>Analysis saved: %1</translation>
    </message>
    <message>
        <source>解析を開く</source>
        <translation>Open analysis</translation>
    </message>
    <message>
        <source>解析ファイル (*.carriersim);;すべて (*)</source>
        <translation>Analysis files (*.carriersim);;All files (*)</translation>
    </message>
    <message>
        <source>解析を開きました: %1</source>
        <translation>Analysis opened: %1</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>注意: %1 で電荷中性が満たされていません</source>
        <translation>Note: charge neutrality is not met at %1</translation>
    </message>
    <message>
        <source>注意: %1 cm^-3 が Mott 密度を超えています</source>
        <translation>Note: %1 cm^-3 is above the Mott density</translation>
    </message>
    <message>
        <source> (ほか %1 件)</source>
        <translation> (and %1 more)</translation>
    </message>
    <message>
        <source>使い方</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>このタブにはコピーできる数値がありません。</source>
        <translation>This tab has no numbers to copy.</translation>
    </message>
    <message>
        <source>CSV に移動度・抵抗率・ホール係数の列を加える (移動度モデルを選んだ結果)</source>
        <translation>Add mobility, resistivity and Hall coefficient columns to the CSV (results with a mobility model)</translation>
    </message>
    <message>
        <source>フィットを中止しました。前の結果はそのままです。</source>
        <translation>Fit cancelled. The previous result is kept.</translation>
    </message>
    <message>
        <source>グラフの凡例を表示</source>
        <translation>Show the charts&apos; legends</translation>
    </message>
</context>
<context>
    <name>carrier</name>
    <message>
        <source>フィットできません。</source>
        <translation>Cannot fit.</translation>
    </message>
    <message>
        <source>フィットするパラメータが選ばれていません</source>
        <translation>No parameter is chosen to fit</translation>
    </message>
    <message>
        <source>測定点の数がフィットするパラメータの数より多くなければなりません</source>
        <translation>There must be more measured points than fitted parameters</translation>
    </message>
    <message>
        <source>知らないパラメータです</source>
        <translation>Unknown parameter</translation>
    </message>
    <message>
        <source>%1 が二度選ばれています</source>
        <translation>%1 is chosen twice</translation>
    </message>
    <message>
        <source>測定データから決まりません (他のパラメータと区別できません)</source>
        <translation>Not determined by the measured data (cannot be told apart from the other parameters)</translation>
    </message>
    <message>
        <source>範囲の端に張り付いています</source>
        <translation>Stuck at the end of its range</translation>
    </message>
    <message>
        <source>測定データから決まりません (%1 との相関が 0.999 を超えます)</source>
        <translation>Not determined by the measured data (correlation with %1 above 0.999)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は浮動小数点数ではありません</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
    <message>
        <source>不正な浮動小数点数演算命令</source>
        <translation>Invalid floating point operation</translation>
    </message>
    <message>
        <source>0 による浮動小数点数除算</source>
        <translation>Floating point division by zero</translation>
    </message>
    <message>
        <source>浮動小数点数のオーバーフロー</source>
        <translation>Floating point overflow</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Cause</translation>
    </message>
    <message>
        <source>入力欄</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>材料ファイルを読み込めませんでした。</source>
        <translation>The material file could not be read.</translation>
    </message>
    <message>
        <source>1 から 16 の整数</source>
        <translation>a whole number from 1 to 16</translation>
    </message>
    <message>
        <source>JSON として読めません (%1 バイト目)</source>
        <translation>Not readable as JSON (at byte %1)</translation>
    </message>
    <message>
        <source>JSON の値を読めません (double で表せない数など)</source>
        <translation>A JSON value cannot be read (a number beyond a double, or the like)</translation>
    </message>
    <message>
        <source>JSON のオブジェクト { ... } ではありません</source>
        <translation>Not a JSON object { ... }</translation>
    </message>
    <message>
        <source>知らない欄 &quot;%1&quot; があります</source>
        <translation>Unknown field &quot;%1&quot;</translation>
    </message>
    <message>
        <source>欄 &quot;name&quot; がありません</source>
        <translation>The field &quot;name&quot; is missing</translation>
    </message>
    <message>
        <source>欄 &quot;name&quot; が文字列ではありません</source>
        <translation>The field &quot;name&quot; is not a string</translation>
    </message>
    <message>
        <source>欄 &quot;name&quot; は 1 から 40 バイトの表示できる文字にしてください</source>
        <translation>The field &quot;name&quot; must be 1 to 40 bytes of printable characters</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は組み込みの材料の名前です。別の名前にしてください</source>
        <translation>&quot;%1&quot; is the name of a built-in material. Choose another name</translation>
    </message>
    <message>
        <source>欄 &quot;%1&quot; がありません</source>
        <translation>The field &quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>欄 &quot;%1&quot; が数ではありません</source>
        <translation>The field &quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>欄 &quot;%1&quot; は%2にしてください</source>
        <translation>The field &quot;%1&quot; must be %2</translation>
    </message>
    <message>
        <source>測定データを読み込めませんでした。</source>
        <translation>The measured data could not be read.</translation>
    </message>
    <message>
        <source>制御文字を含んでいます。テキストの測定データではないようです</source>
        <translation>It contains control characters: it does not look like measured data in text</translation>
    </message>
    <message>
        <source>見出しのない行は T, 密度[, sigma] の 2 列か 3 列にしてください</source>
        <translation>A table without a header needs 2 or 3 columns: T, density[, sigma]</translation>
    </message>
    <message>
        <source>列 &quot;%1&quot; が重なっています</source>
        <translation>The column &quot;%1&quot; appears twice</translation>
    </message>
    <message>
        <source>列 T がありません</source>
        <translation>There is no column T</translation>
    </message>
    <message>
        <source>%1 列のはずが %2 列あります</source>
        <translation>%2 columns where %1 are expected</translation>
    </message>
    <message>
        <source>T が数ではありません: &quot;%1&quot;</source>
        <translation>T is not a number: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>T はモデルが扱える %1 K から %2 K の間にしてください</source>
        <translation>T must lie within the model&apos;s range, %1 K to %2 K</translation>
    </message>
    <message>
        <source>値が数ではありません: &quot;%1&quot;</source>
        <translation>The value is not a number: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>密度は正の数にしてください</source>
        <translation>The density must be a positive number</translation>
    </message>
    <message>
        <source>測定点が一つもありません</source>
        <translation>There is not a single measured point</translation>
    </message>
    <message>
        <source>メッセージ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>先程のデータが消えますがよろしいですか？</source>
        <translation>The data shown now will be lost. Continue?</translation>
    </message>
    <message>
        <source>計算を開始します。
OKをクリックして下さい。

ここにはプログレスバーがつく予定です。</source>
        <translation>The calculation starts now.
Click OK.

A progress bar is planned here.</translation>
    </message>
    <message>
        <source>お待たせいたしました。
計算終了です。</source>
        <translation>Thank you for waiting.
The calculation is finished.</translation>
    </message>
    <message>
        <source>仮ヴァージョンです。
不具合が多々あるかも知れません。
ザルネ研究室
ペクノ作成</source>
        <translation>This is a provisional version.
It may still have many faults.
Zarune Laboratory
Written by Pekuno</translation>
    </message>
    <message>
        <source>いや～ん</source>
        <translation>Oops</translation>
    </message>
    <message>
        <source>ファイルが開けませんでした。</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <source>注意: %1 cm^-3 が Mott 密度 (約 %2 cm^-3) を超えています。孤立準位の電離モデルはこの濃度では当てはまりません (縮退し、ほぼ全て電離します)。</source>
        <translation>Note: %1 cm^-3 is above the Mott density (about %2 cm^-3). The isolated-level ionisation model does not hold at this density (the crystal is degenerate and its dopants almost fully ionised).</translation>
    </message>
    <message>
        <source>値の読み出し</source>
        <translation>Read-out</translation>
    </message>
    <message>
        <source>温度の点が多すぎます。結果の表とファイルには %1 点まで入ります。</source>
        <translation>Too many temperatures. The result table and file hold up to %1 points.</translation>
    </message>
    <message>
        <source>To から Te まで刻み %1 K で %2 点を超えます。option タブで範囲 (To, Te) か刻みを変えてください (carrier-sweep --format csv なら表より長い掃引も書き出せます)</source>
        <translation>From To to Te in steps of %1 K there are more than %2 points. Change the range (To, Te) or the step on the option tab (carrier-sweep --format csv writes sweeps longer than the table)</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>名前付きパイプ (FIFO)</source>
        <translation>a named pipe (FIFO)</translation>
    </message>
    <message>
        <source>キャラクタデバイス</source>
        <translation>a character device</translation>
    </message>
    <message>
        <source>ブロックデバイス</source>
        <translation>a block device</translation>
    </message>
    <message>
        <source>ソケット</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>通常のファイルでないもの</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>読み取る権限がありません。</source>
        <translation>No permission to read it.</translation>
    </message>
    <message>
        <source>書き込む権限がありません。</source>
        <translation>No permission to write it.</translation>
    </message>
    <message>
        <source>ファイルがありません。</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>保存先のフォルダがありません。</source>
        <translation>The folder to save in does not exist.</translation>
    </message>
    <message>
        <source>ファイルがありません（途中にフォルダでない名前があります）。</source>
        <translation>The file does not exist (a name on its path is not a folder).</translation>
    </message>
    <message>
        <source>同じ名前のフォルダがあります。</source>
        <translation>A folder of the same name is there.</translation>
    </message>
    <message>
        <source>ディスクの空きが足りません。</source>
        <translation>Not enough free disk space.</translation>
    </message>
    <message>
        <source>ファイルの大きさの上限を超えました。</source>
        <translation>The file size limit was exceeded.</translation>
    </message>
    <message>
        <source>読み取り専用の場所です。</source>
        <translation>The location is read-only.</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます。</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>シンボリックリンクが多すぎます（循環しているかもしれません）。</source>
        <translation>Too many symbolic links (they may form a loop).</translation>
    </message>
    <message>
        <source>装置の読み書きでエラーが起きました。</source>
        <translation>An input/output error occurred on the device.</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます。</source>
        <translation>Too many files are open.</translation>
    </message>
    <message>
        <source>ファイルが使用中です。</source>
        <translation>The file is busy.</translation>
    </message>
    <message>
        <source>%1です。通常のファイルだけを扱えます。</source>
        <translation>It is %1. Only regular files can be used.</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます（%1 バイト。%2は %3 までです）。</source>
        <translation>The file is too large (%1 bytes; %2 may hold up to %3).</translation>
    </message>
    <message>
        <source>ファイルが書き込み禁止になっています。</source>
        <translation>The file is write-protected.</translation>
    </message>
    <message>
        <source>結果ファイル</source>
        <translation>a result file</translation>
    </message>
    <message>
        <source>ファイルが空です。</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>ファイルには改行 (CR) のほかに何もありません。</source>
        <translation>The file holds nothing but line ends (CR).</translation>
    </message>
    <message>
        <source>9 行の見出し（件数と 8 つのパラメータ）がそろう前にファイルが終わっています。</source>
        <translation>The file ends before its 9 header lines (the count and 8 parameters) are complete.</translation>
    </message>
    <message>
        <source>バイト 26（EOF 記号）で読み込みが終わっています。</source>
        <translation>Reading ended at byte 26 (the EOF mark).</translation>
    </message>
    <message>
        <source>改行が CR だけで書かれているため、行に分かれていません（CR LF か LF の改行が必要です）。</source>
        <translation>The lines end with CR alone, so the file is not split into lines (CR LF or LF line ends are needed).</translation>
    </message>
    <message>
        <source>数値として読めない行です。</source>
        <translation>The line cannot be read as a number.</translation>
    </message>
    <message>
        <source>文字以外のバイト（制御文字）を含んでいます。結果ファイルではないようです。</source>
        <translation>It contains bytes that are not characters (control characters). It does not look like a result file.</translation>
    </message>
    <message>
        <source>行が長すぎます。結果ファイルではないようです。</source>
        <translation>A line is too long. It does not look like a result file.</translation>
    </message>
    <message>
        <source>値が倍精度の浮動小数点数で表せる範囲を超えています。</source>
        <translation>The value is beyond the range of a double-precision number.</translation>
    </message>
    <message>
        <source>結果ファイルの記録は 7000 件（件数 6999）までです。</source>
        <translation>A result file holds up to 7000 records (count 6999).</translation>
    </message>
    <message>
        <source>件数として扱えない大きさの負の値です。</source>
        <translation>A negative value too large to be a count.</translation>
    </message>
    <message>
        <source>件数の行が示す数の記録がそろう前にファイルが終わっています。</source>
        <translation>The file ends before the number of records its count line gives.</translation>
    </message>
    <message>
        <source>記録には数値（例: 300  0.875  1E16  2.5E-5）だけが書けます。</source>
        <translation>Records hold numbers only (for example 300  0.875  1E16  2.5E-5).</translation>
    </message>
    <message>
        <source>このファイル</source>
        <translation>this file</translation>
    </message>
    <message>
        <source>材料ファイルを開けませんでした。</source>
        <translation>The material file could not be opened.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; の計算条件を読み込めませんでした</source>
        <translation>The model settings of &apos;%1&apos; could not be read</translation>
    </message>
    <message>
        <source>&quot;名前=値&quot; の形ではない行です</source>
        <translation>The line is not of the form &quot;name=value&quot;</translation>
    </message>
    <message>
        <source>知らない材料 &quot;%1&quot; です</source>
        <translation>Unknown material &quot;%1&quot;</translation>
    </message>
    <message>
        <source>知らない統計 &quot;%1&quot; です</source>
        <translation>Unknown statistics &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 は正の数にしてください</source>
        <translation>%1 must be a positive number</translation>
    </message>
    <message>
        <source>電離モデルの指定 &quot;%1&quot; が読めません</source>
        <translation>The ionisation models &quot;%1&quot; cannot be read</translation>
    </message>
    <message>
        <source>電離モデルは Nd1, Nd2, Na1, Na2 の 4 つを書いてください</source>
        <translation>Give the ionisation models of all four: Nd1, Nd2, Na1, Na2</translation>
    </message>
    <message>
        <source>知らない項目 &quot;%1&quot; です</source>
        <translation>Unknown item &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 を開けませんでした</source>
        <translation>%1 could not be opened</translation>
    </message>
    <message>
        <source>%1 を読み込めませんでした</source>
        <translation>%1 could not be read</translation>
    </message>
    <message>
        <source>%1 は件数が %2 で、%3 を超えているため開けません</source>
        <translation>%1 cannot be opened: its count %2 is above %3</translation>
    </message>
    <message>
        <source>%1 の件数 %2 は扱えない値です</source>
        <translation>The count %2 of %1 cannot be used</translation>
    </message>
    <message>
        <source>%1 の %2 行目は長すぎて数値として読めません</source>
        <translation>Line %2 of %1 is too long to be read as a number</translation>
    </message>
    <message>
        <source>%1 の %2 行目は数値ではありません</source>
        <translation>Line %2 of %1 is not a number</translation>
    </message>
    <message>
        <source>%1 は記録 %2 の途中で終わっています</source>
        <translation>%1 ends inside record %2</translation>
    </message>
    <message>
        <source>%1 の記録 %2 に数値でない &apos;%3&apos; があります</source>
        <translation>Record %2 of %1 holds &apos;%3&apos;, which is not a number</translation>
    </message>
    <message>
        <source>%1 の記録 %2 の値 &apos;%3&apos; は大きすぎます</source>
        <translation>The value &apos;%3&apos; in record %2 of %1 is too large</translation>
    </message>
    <message>
        <source>注意: %1 (%2 点) で電荷中性が満たされていません。フェルミ準位がバンドの中にあり、既定のモデルはバンド端までしか探しません (材料や統計を選ぶとバンドの中まで解きます)</source>
        <translation>Note: charge neutrality is not met at %1 (%2 records). The Fermi level lies inside a band, and the default model searches only between the band edges (a chosen material or statistics solves inside the bands)</translation>
    </message>
    <message>
        <source>注意: %1 (%2 点) で電荷中性が満たされていません (根が探した範囲の外にあります)</source>
        <translation>Note: charge neutrality is not met at %1 (%2 records): the root lies beyond the interval searched</translation>
    </message>
    <message>
        <source>当てはまりが悪い: 自由度 %1 でこの大きさ以上の χ² の確率は %2 です (外れ値、不確かさの見積もり、足りない不純物を確かめてください)</source>
        <translation>Poor fit: the probability of a chi-square this large with %1 degrees of freedom is %2 (check for outliers, the uncertainties, a missing dopant)</translation>
    </message>
    <message>
        <source>不確かさ (sigma) のない点があるため、換算 χ² に絶対的な尺度はありません (標準誤差は散らばりから見積もっています)</source>
        <translation>Not every point has its uncertainty (sigma), so the reduced chi-square has no absolute scale (the standard errors are estimated from the scatter)</translation>
    </message>
    <message>
        <source>範囲の端 (%1) に達しました: 測定データから決まりません</source>
        <translation>Reached the end of its range (%1): not determined by the data</translation>
    </message>
    <message>
        <source>バンドギャップ縮小のモデル &quot;%1&quot; が読めません</source>
        <translation>Cannot read the gap narrowing model &quot;%1&quot;</translation>
    </message>
    <message>
        <source>測定データに %1 がありません</source>
        <translation>the measured data have no %1</translation>
    </message>
    <message>
        <source>%1 のフィットには RH, rho か mu の測定値が要ります</source>
        <translation>fitting %1 needs measured RH, rho or mu</translation>
    </message>
    <message>
        <source>%1 は散乱の移動度モデルでだけフィットできます</source>
        <translation>%1 can be fitted with the scattering mobility model only</translation>
    </message>
    <message>
        <source>%1: ホール因子を散乱機構から決める設定ではフィットできません</source>
        <translation>%1: cannot be fitted while the Hall factors come from the scattering mechanism</translation>
    </message>
    <message>
        <source>%1 の初期値は %2 から %3 の間 (両端を除く) にしてください</source>
        <translation>the start value of %1 must lie between %2 and %3 (exclusive)</translation>
    </message>
    <message>
        <source>%1 列目に名前がありません</source>
        <translation>column %1 has no name</translation>
    </message>
    <message>
        <source>列 n, p, RH, rho, mu のどれもありません</source>
        <translation>none of the columns n, p, RH, rho, mu is there</translation>
    </message>
    <message>
        <source>列 &quot;%1&quot; の量の列がありません (sigma は密度の、sigma_RH は RH の標準偏差)</source>
        <translation>the column &quot;%1&quot; has no column of its quantity (sigma is the density&apos;s standard deviation, sigma_RH that of RH)</translation>
    </message>
    <message>
        <source>値のない欄に標準偏差があります</source>
        <translation>a standard deviation stands beside an empty value</translation>
    </message>
    <message>
        <source>測定値が一つもない行です</source>
        <translation>the row has no measured value</translation>
    </message>
    <message>
        <source>RH から密度を求められません (大きすぎるか小さすぎます)</source>
        <translation>no density follows from RH (too large or too small)</translation>
    </message>
    <message>
        <source>移動度のモデル &quot;%1&quot; が読めません</source>
        <translation>cannot read the mobility model &quot;%1&quot;</translation>
    </message>
    <message>
        <source>格子移動度の指定 &quot;%1&quot; が読めません</source>
        <translation>cannot read the lattice mobilities &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ホール因子 &quot;%1&quot; が読めません (rn,rp か mechanism)</source>
        <translation>cannot read the Hall factors &quot;%1&quot; (rn,rp or mechanism)</translation>
    </message>
    <message>
        <source>%1 %2 点</source>
        <translation>%1 %2 points</translation>
    </message>
    <message>
        <source> (RH から)</source>
        <translation> (from RH)</translation>
    </message>
    <message>
        <source>n 型</source>
        <translation>n-type</translation>
    </message>
    <message>
        <source>p 型</source>
        <translation>p-type</translation>
    </message>
    <message>
        <source>使わない列: %1</source>
        <translation>columns not used: %1</translation>
    </message>
    <message>
        <source>反復の上限は 1 以上にしてください</source>
        <translation>the iteration limit must be at least 1</translation>
    </message>
    <message>
        <source>測定データは %1 行までです (それ以上は間引いてください)</source>
        <translation>measured data may have at most %1 rows (thin out the rest)</translation>
    </message>
    <message>
        <source>値 &quot;%1&quot; の大きさは 1E-100 から 1E100 の間にしてください</source>
        <translation>the magnitude of the value &quot;%1&quot; must lie between 1E-100 and 1E100</translation>
    </message>
    <message>
        <source>%1 は正の数 (1E-100 から 1E100) にしてください</source>
        <translation>%1 must be a positive number (1E-100 to 1E100)</translation>
    </message>
    <message>
        <source>欄 &quot;%1&quot; が二度あります</source>
        <translation>the field &quot;%1&quot; appears twice</translation>
    </message>
    <message>
        <source>Eg(T) が 2000 K までに 0 以下になります</source>
        <translation>Eg(T) falls to 0 or below by 2000 K</translation>
    </message>
    <message>
        <source>この温度ではバンドギャップが閉じています。</source>
        <translation>The band gap has closed at this temperature.</translation>
    </message>
    <message>
        <source>Eg(T) が 0 以下です: 温度を下げるか材料を見直してください</source>
        <translation>Eg(T) is 0 or below: lower the temperature or check the material</translation>
    </message>
    <message>
        <source>0.001 から 100 の値</source>
        <translation>a value from 0.001 to 100</translation>
    </message>
    <message>
        <source>0 より大きく 20 以下の値</source>
        <translation>a value above 0 and at most 20</translation>
    </message>
    <message>
        <source>0 から 0.1 の値</source>
        <translation>a value from 0 to 0.1</translation>
    </message>
    <message>
        <source>0 より大きく 100000 以下の値</source>
        <translation>a value above 0 and at most 100000</translation>
    </message>
    <message>
        <source>0 より大きく 1000 以下の値</source>
        <translation>a value above 0 and at most 1000</translation>
    </message>
    <message>
        <source>0 から 1E30 の値</source>
        <translation>a value from 0 to 1E30</translation>
    </message>
    <message>
        <source>1 から 1000 の値</source>
        <translation>a value from 1 to 1000</translation>
    </message>
    <message>
        <source>0 より大きく 1E8 以下の値</source>
        <translation>a value above 0 and at most 1E8</translation>
    </message>
    <message>
        <source>0 から 10 の値</source>
        <translation>a value from 0 to 10</translation>
    </message>
    <message>
        <source>測定データを開けませんでした。</source>
        <translation>The measured data could not be opened.</translation>
    </message>
    <message>
        <source>%1 は %2 から %3 K の範囲にしてください。</source>
        <translation>%1 must lie between %2 and %3 K.</translation>
    </message>
    <message>
        <source>Te は To 以上にしてください。</source>
        <translation>Te must not be below To.</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>解析ファイルを読み込めませんでした。</source>
        <translation>The analysis file could not be read.</translation>
    </message>
    <message>
        <source>オブジェクト { ... } ではありません</source>
        <translation>not an object { ... }</translation>
    </message>
    <message>
        <source>この項目がありません</source>
        <translation>this key is missing</translation>
    </message>
    <message>
        <source>配列 [ ... ] ではありません</source>
        <translation>not an array [ ... ]</translation>
    </message>
    <message>
        <source>要素が多すぎます (%1 個まで)</source>
        <translation>too many elements (at most %1)</translation>
    </message>
    <message>
        <source>要素は %1 個必要です</source>
        <translation>%1 elements are needed</translation>
    </message>
    <message>
        <source>数ではありません</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>%1 から %2 の数にしてください</source>
        <translation>must be a number from %1 to %2</translation>
    </message>
    <message>
        <source>整数ではありません</source>
        <translation>not a whole number</translation>
    </message>
    <message>
        <source>%1 から %2 の整数にしてください</source>
        <translation>must be a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>true か false ではありません</source>
        <translation>neither true nor false</translation>
    </message>
    <message>
        <source>文字列ではありません</source>
        <translation>not a string</translation>
    </message>
    <message>
        <source>文字列が長すぎます (%1 バイトまで)</source>
        <translation>the string is too long (at most %1 bytes)</translation>
    </message>
    <message>
        <source>組み込みの材料 &quot;%1&quot; はありません</source>
        <translation>there is no built-in material &quot;%1&quot;</translation>
    </message>
    <message>
        <source>材料の名前か材料の JSON オブジェクトではありません</source>
        <translation>neither a material&apos;s name nor a material as a JSON object</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は使えない値です</source>
        <translation>&quot;%1&quot; is not a value that can be used</translation>
    </message>
    <message>
        <source>0 より大きい数にしてください</source>
        <translation>must be a number above 0</translation>
    </message>
    <message>
        <source>&quot;run&quot; か &quot;file&quot; にしてください</source>
        <translation>must be &quot;run&quot; or &quot;file&quot;</translation>
    </message>
    <message>
        <source>record_count が %1 なら記録は %2 件必要です</source>
        <translation>a record_count of %1 needs %2 records</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は測定量の名前ではありません</source>
        <translation>&quot;%1&quot; is not the name of a measured quantity</translation>
    </message>
    <message>
        <source>&quot;%1&quot; はフィットのパラメータではありません</source>
        <translation>&quot;%1&quot; is not a fit parameter</translation>
    </message>
    <message>
        <source>residuals と同じ数の温度が必要です</source>
        <translation>as many temperatures as residuals are needed</translation>
    </message>
    <message>
        <source>範囲は [x1, x2, y1, y2] で x1 &lt; x2, y1 &lt; y2 にしてください</source>
        <translation>the range must be [x1, x2, y1, y2] with x1 &lt; x2, y1 &lt; y2</translation>
    </message>
    <message>
        <source>解析ファイルではありません (&quot;format&quot;: &quot;%1&quot; がありません)</source>
        <translation>not an analysis file (no &quot;format&quot;: &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>新しい版 (%1) のプログラムで書かれたファイルです。この版が読めるのは %2 までです</source>
        <translation>the file was written by a newer version of the program (format %1); this version reads up to %2</translation>
    </message>
    <message>
        <source>解析ファイルを開けませんでした。</source>
        <translation>The analysis file could not be opened.</translation>
    </message>
    <message>
        <source>解析ファイルを保存できませんでした。</source>
        <translation>The analysis file could not be saved.</translation>
    </message>
    <message>
        <source>ドナー・アクセプタのイオン化エネルギー</source>
        <translation>ionisation energy of a donor or acceptor species</translation>
    </message>
    <message>
        <source>ドナー・アクセプタの密度</source>
        <translation>density of a donor or acceptor species</translation>
    </message>
    <message>
        <source>掃引の最初の温度</source>
        <translation>first temperature of the sweep</translation>
    </message>
    <message>
        <source>掃引の最後の温度</source>
        <translation>last temperature of the sweep</translation>
    </message>
    <message>
        <source>電子の 300 K の格子散乱移動度</source>
        <translation>electrons&apos; lattice-scattering mobility at 300 K</translation>
    </message>
    <message>
        <source>正孔の 300 K の格子散乱移動度</source>
        <translation>holes&apos; lattice-scattering mobility at 300 K</translation>
    </message>
    <message>
        <source>電子の格子散乱移動度の温度指数 (muL = muL_300 (T/300)^-beta)</source>
        <translation>temperature exponent of the electrons&apos; lattice mobility (muL = muL_300 (T/300)^-beta)</translation>
    </message>
    <message>
        <source>正孔の格子散乱移動度の温度指数</source>
        <translation>temperature exponent of the holes&apos; lattice mobility</translation>
    </message>
    <message>
        <source>電子のホール因子</source>
        <translation>electrons&apos; Hall factor</translation>
    </message>
    <message>
        <source>正孔のホール因子</source>
        <translation>holes&apos; Hall factor</translation>
    </message>
    <message>
        <source>結晶 (材料)</source>
        <translation>the crystal (material)</translation>
    </message>
    <message>
        <source>自由キャリアの統計 (Boltzmann, Fermi-Dirac)</source>
        <translation>statistics of the free carriers (Boltzmann, Fermi-Dirac)</translation>
    </message>
    <message>
        <source>ドナーの縮退度</source>
        <translation>degeneracy factor of the donors</translation>
    </message>
    <message>
        <source>アクセプタの縮退度</source>
        <translation>degeneracy factor of the acceptors</translation>
    </message>
    <message>
        <source>各不純物の電離モデル</source>
        <translation>ionisation model of each species</translation>
    </message>
    <message>
        <source>バンドギャップ縮小のモデル</source>
        <translation>band-gap narrowing model</translation>
    </message>
    <message>
        <source>移動度のモデル</source>
        <translation>mobility model</translation>
    </message>
    <message>
        <source>ホール因子 (r, rn,rp または機構から)</source>
        <translation>Hall factor (r, rn,rp or from the mechanism)</translation>
    </message>
    <message>
        <source>温度の刻み</source>
        <translation>temperature step</translation>
    </message>
    <message>
        <source>%1 = %2%3 は %4 で物理的にありうる範囲 %5 から %6%3 の外です: データではなくモデルが語っています (散乱機構、ホール因子、不純物の種類を見直してください)</source>
        <translation>%1 = %2%3 lies outside the range %5 to %6%3 that %4 can physically have: the model, not the sample, is speaking (check the scattering mechanisms, the Hall factor and the kinds of impurity)</translation>
    </message>
    <message>
        <source>モデルは %1 の %2 K から %3 K の傾向をとらえていません (残差の符号がそろって続きます)</source>
        <translation>the model misses a trend in %1 between %2 and %3 K (its residuals keep one sign there)</translation>
    </message>
    <message>
        <source>入れ子が深すぎます (%1 段まで)</source>
        <translation>nested too deeply (at most %1 levels)</translation>
    </message>
    <message>
        <source>値が多すぎます (%1 個まで)</source>
        <translation>too many values (at most %1)</translation>
    </message>
    <message>
        <source>数 %1 が double で表せる範囲を超えています (%2 の値)</source>
        <translation>The number %1 lies beyond what a double holds (the value of %2)</translation>
    </message>
    <message>
        <source>保存先のフォルダ %1 に書き込めません。ファイルは新しいファイルを書き終えてから置き換えるため、フォルダへの書き込みが必要です。</source>
        <translation>The folder %1 cannot be written to. A file is replaced only by a new one written in full beside it, so the folder must take a new file.</translation>
    </message>
    <message>
        <source>%1 から %2 までの整数でなければなりません</source>
        <translation>must be a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>%1 から %2%3 の間でなければなりません</source>
        <translation>must lie between %1 and %2%3</translation>
    </message>
    <message>
        <source>%1 より大きく %2%3 以下でなければなりません</source>
        <translation>must be above %1 and at most %2%3</translation>
    </message>
    <message>
        <source>carrier-fit が当てはめるデータファイルは一度に一つです</source>
        <translation>carrier-fit fits one data file at a time</translation>
    </message>
    <message>
        <source>ファイルは -o、--from、--check で指定します</source>
        <translation>files are named by -o, --from and --check</translation>
    </message>
    <message>
        <source>%1 には値が必要です</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>%1 が二度以上指定されています</source>
        <translation>%1 given more than once</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos;: %3 のどれでもありません</source>
        <translation>%1 &apos;%2&apos;: not one of %3</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos;: 数ではありません</source>
        <translation>%1 &apos;%2&apos;: not a number</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos;: double で表せる範囲を超えています</source>
        <translation>%1 &apos;%2&apos;: too large for a double</translation>
    </message>
    <message>
        <source>知らないオプション &apos;%1&apos; です (--help を見てください)</source>
        <translation>unknown option &apos;%1&apos; (see --help)</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: ファイルが一つ多すぎます。%2 (--help を見てください)</source>
        <translation>&apos;%1&apos;: a file too many; %2 (see --help)</translation>
    </message>
    <message>
        <source>値</source>
        <translation>value</translation>
    </message>
    <message>
        <source>標準誤差</source>
        <translation>std. error</translation>
    </message>
    <message>
        <source>相関:</source>
        <translation>correlation:</translation>
    </message>
    <message>
        <source>固定:</source>
        <translation>fixed:</translation>
    </message>
    <message>
        <source>%1 型のデータ、当てはめたもの %2; 材料 %3、統計 %4、gD %5、gA %6、ホール因子 %7</source>
        <translation>%1-type data, fitted %2; material %3, statistics %4, gD %5, gA %6, Hall factor %7</translation>
    </message>
    <message>
        <source>、移動度 %1</source>
        <translation>, mobility %1</translation>
    </message>
    <message>
        <source>換算 χ² %1、反復 %2 回、収束しました</source>
        <translation>reduced chi-square %1, %2 iterations, converged</translation>
    </message>
    <message>
        <source>換算 χ² %1、反復 %2 回、収束していません</source>
        <translation>reduced chi-square %1, %2 iterations, NOT converged</translation>
    </message>
    <message>
        <source>当てはまりのよさ %1</source>
        <translation>goodness of fit %1</translation>
    </message>
    <message>
        <source>%1, .json ファイル</source>
        <translation>%1, nor a .json file</translation>
    </message>
    <message>
        <source>Ctrl-C でフィットを中止しました。何も書き出していません。</source>
        <translation>the fit was stopped by Ctrl-C; nothing was written</translation>
    </message>
</context>
<context>
    <name>carrier::ArrheniusView</name>
    <message>
        <source>近似直線</source>
        <translation>Fitted line</translation>
    </message>
    <message>
        <source>Shift+ドラッグで近似する温度範囲を選びます</source>
        <translation>Shift+drag to choose the temperature range to fit</translation>
    </message>
    <message>
        <source>%1～%2 K</source>
        <translation>%1–%2 K</translation>
    </message>
    <message>
        <source>標準誤差 %1 meV</source>
        <translation>standard error %1 meV</translation>
    </message>
    <message>
        <source>標準誤差なし: 2 点</source>
        <translation>no standard error: 2 points</translation>
    </message>
    <message>
        <source>%1～%2 K (1000/T = %3～%4), %5 点</source>
        <translation>%1–%2 K (1000/T = %3–%4), %5 points</translation>
    </message>
    <message>
        <source>活性化エネルギー %1 meV (%2)
%3 の 1/T に対する傾き × k/q
%4
%5</source>
        <translation>Activation energy %1 meV (%2)
slope of %3 against 1/T × k/q
%4
%5</translation>
    </message>
    <message>
        <source>%1: 近似できる点が足りません</source>
        <translation>%1: not enough points to fit</translation>
    </message>
    <message>
        <source>%1: 温度が一つしかありません</source>
        <translation>%1: only one temperature</translation>
    </message>
    <message>
        <source>真性域: Eg/2</source>
        <translation>intrinsic region: Eg/2</translation>
    </message>
    <message>
        <source>補償のない凍結域: Ed/2 (補償ありなら Ed)</source>
        <translation>uncompensated freeze-out: Ed/2 (Ed when compensated)</translation>
    </message>
    <message>
        <source>状態密度の T 依存を含みます (真性域 Eg/2 + 3kT/2 など)</source>
        <translation>includes the T dependence of the densities of states (intrinsic region Eg/2 + 3kT/2, and so on)</translation>
    </message>
    <message>
        <source>補償のない凍結域: Ea/2 (補償ありなら Ea)</source>
        <translation>uncompensated freeze-out: Ea/2 (Ea when compensated)</translation>
    </message>
    <message>
        <source>測定値の %1</source>
        <translation>measured %1</translation>
    </message>
</context>
<context>
    <name>carrier::BandDiagramView</name>
    <message>
        <source>バンド図</source>
        <translation>Band diagram</translation>
    </message>
    <message>
        <source>温度 [K] を入れて Enter: いちばん近い記録を表示します</source>
        <translation>Type a temperature [K] and press Enter: the nearest record is shown</translation>
    </message>
    <message>
        <source>記録がありません</source>
        <translation>No records</translation>
    </message>
    <message>
        <source>温度は数で入れてください</source>
        <translation>Enter the temperature as a number</translation>
    </message>
</context>
<context>
    <name>carrier::DialogExportChooser</name>
    <message>
        <source>PNG 画像 (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>SVG 画像 (*.svg)</source>
        <translation>SVG image (*.svg)</translation>
    </message>
    <message>
        <source>PDF 文書 (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>グラフを画像で保存</source>
        <translation>Save chart as image</translation>
    </message>
    <message>
        <source>画像の大きさ</source>
        <translation>Image size</translation>
    </message>
    <message>
        <source>画面のとおり</source>
        <translation>As shown on screen</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>解像度 (PNG)</source>
        <translation>Resolution (PNG)</translation>
    </message>
    <message>
        <source>CSVで書き出し</source>
        <translation>Export as CSV</translation>
    </message>
</context>
<context>
    <name>carrier::FitDialog</name>
    <message>
        <source>測定データへのフィット</source>
        <translation>Fit to measured data</translation>
    </message>
    <message>
        <source>フィットするパラメータ (ほかは入力欄の値のまま。初期値も入力欄から):</source>
        <translation>Parameters to fit (the others keep their field values; start values come from the fields too):</translation>
    </message>
    <message>
        <source>フィット</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>値を入力欄に入れて実行</source>
        <translation>Put values in the fields and run</translation>
    </message>
    <message>
        <source>パラメータ</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>標準誤差</source>
        <translation>Standard error</translation>
    </message>
    <message>
        <source>備考</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>相関行列:</source>
        <translation>Correlation matrix:</translation>
    </message>
    <message>
        <source>重み付き残差</source>
        <translation>Weighted residual</translation>
    </message>
    <message>
        <source>残差</source>
        <translation>Residuals</translation>
    </message>
    <message>
        <source>換算 χ² = %1, 反復 %2 回, %3</source>
        <translation>reduced χ² = %1, %2 iterations, %3</translation>
    </message>
    <message>
        <source>収束しました</source>
        <translation>converged</translation>
    </message>
    <message>
        <source>収束しませんでした</source>
        <translation>did not converge</translation>
    </message>
    <message>
        <source>, 適合度 Q = %1</source>
        <translation>, goodness of fit Q = %1</translation>
    </message>
    <message>
        <source>フィットする測定量:</source>
        <translation>Quantities to fit:</translation>
    </message>
    <message>
        <source>密度</source>
        <translation>density</translation>
    </message>
    <message>
        <source>ホール移動度</source>
        <translation>Hall mobility</translation>
    </message>
    <message>
        <source>移動度のパラメータ (RH, ρ, ホール移動度のフィットで): muL = 300 K の格子散乱移動度 [cm^2/Vs]、beta = その温度指数、r = ホール因子。初期値は材料の値</source>
        <translation>Mobility parameters (when fitting RH, ρ or the Hall mobility): muL = lattice mobility at 300 K [cm^2/Vs], beta = its temperature exponent, r = Hall factor. They start at the material&apos;s values</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>物理的な範囲 %1–%2 の外</source>
        <translation>outside the physical range %1–%2</translation>
    </message>
    <message>
        <source>注意: </source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>フィット中...</source>
        <translation>Fitting...</translation>
    </message>
    <message>
        <source>フィット中: ステップ %1, χ² = %2</source>
        <translation>Fitting: step %1, χ² = %2</translation>
    </message>
</context>
<context>
    <name>carrier::MeasuredOverlay</name>
    <message>
        <source>測定値</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>フィット</source>
        <translation>Fit</translation>
    </message>
</context>
<context>
    <name>carrier::ModelOptionsPanel</name>
    <message>
        <source>%1 は正の数にしてください。</source>
        <translation>%1 must be a positive number.</translation>
    </message>
    <message>
        <source>材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Si はこのモデル本来のシリコン、Si-lit は最新の定数によるシリコン</source>
        <translation>Si is this model&apos;s own silicon, Si-lit silicon with current literature constants</translation>
    </message>
    <message>
        <source>ファイル...</source>
        <translation>File...</translation>
    </message>
    <message>
        <source>統計</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>縮退度 gD, gA</source>
        <translation>gD, gA</translation>
    </message>
    <message>
        <source>刻み, To～Te [K]</source>
        <translation>Step, To–Te [K]</translation>
    </message>
    <message>
        <source>電離モデル</source>
        <translation>Ionisation</translation>
    </message>
    <message>
        <source>準位</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>: 準位 = 孤立した準位。P, As, B = Altermatt ら (2006) のドーピング依存モデル (シリコンのみ)</source>
        <translation>: Level = an isolated level. P, As, B = the doping-dependent model of Altermatt et al. (2006) (silicon only)</translation>
    </message>
    <message>
        <source>刻み</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>ギャップ縮小</source>
        <translation>Gap narrowing</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>高濃度ドープによるバンドギャップ縮小: Klaassen, Slotboom, de Graaff (1992)、全不純物濃度から。半分は Ec、半分は Ev が動きます (シリコンのみ)</source>
        <translation>Band-gap narrowing by heavy doping: Klaassen, Slotboom and de Graaff (1992), from the total dopant density; half moves Ec, half Ev (silicon only)</translation>
    </message>
    <message>
        <source>移動度</source>
        <translation>Mobility</translation>
    </message>
    <message>
        <source>散乱</source>
        <translation>Scattering</translation>
    </message>
    <message>
        <source>この材料では移動度を計算できません。</source>
        <translation>The mobility cannot be computed for this material.</translation>
    </message>
    <message>
        <source>%1 は %2 から %3%4 の範囲にしてください。</source>
        <translation>%1 must lie between %2 and %3%4.</translation>
    </message>
    <message>
        <source>r: 機構から</source>
        <translation>r: mechanism</translation>
    </message>
    <message>
        <source>抵抗率とホール係数のための移動度: 散乱 = 格子、イオン化不純物 (Brooks-Herring)、中性不純物 (Erginsoy) の緩和時間をエネルギーごとに Matthiessen の規則で合成し、キャリアの分布で平均 (材料の値)。Arora = Arora ら (1982) の経験式 (シリコンのみ)。キャリア密度は変わりません</source>
        <translation>The mobility for the resistivity and the Hall coefficient: scattering = the relaxation times of lattice, ionised impurities (Brooks-Herring) and neutral impurities (Erginsoy) combined at each energy by Matthiessen&apos;s rule and averaged over the carriers&apos; distribution (the material&apos;s values). Arora = the empirical model of Arora et al. (1982), silicon only. No carrier density changes</translation>
    </message>
    <message>
        <source>ホール因子: 1、または散乱機構の緩和時間の平均 &lt;τ²&gt;/&lt;τ&gt;² から (格子だけなら 3π/8、イオン化不純物だけなら約 315π/512、中性不純物だけなら 1。機構の移り変わりでなめらかに変化)</source>
        <translation>Hall factor: 1, or from the scattering mechanisms, the average &lt;τ²&gt;/&lt;τ&gt;² of their relaxation times (3π/8 for the lattice alone, about 315π/512 for ionised impurities alone, 1 for neutral impurities alone; it changes smoothly as one mechanism takes over)</translation>
    </message>
    <message>
        <source>格子 μL, β</source>
        <translation>Lattice μL, β</translation>
    </message>
</context>
<context>
    <name>carrier::PhysicsCurves</name>
    <message>
        <source>測定値</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>フィット</source>
        <translation>Fit</translation>
    </message>
</context>
<context>
    <name>carrier::ResultViews</name>
    <message>
        <source>電離率-T</source>
        <translation>Ionised fraction-T</translation>
    </message>
    <message>
        <source>電離率</source>
        <translation>Ionised fraction</translation>
    </message>
    <message>
        <source>エネルギー準位-T</source>
        <translation>Energy levels-T</translation>
    </message>
    <message>
        <source>バンド図</source>
        <translation>Bands</translation>
    </message>
    <message>
        <source>解析</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>nT-T を 1000/T で表示 (アレニウスプロット)</source>
        <translation>Show nT-T against 1000/T (Arrhenius plot)</translation>
    </message>
    <message>
        <source>pT-T を 1000/T で表示 (アレニウスプロット)</source>
        <translation>Show pT-T against 1000/T (Arrhenius plot)</translation>
    </message>
    <message>
        <source>アレニウスの近似</source>
        <translation>Arrhenius fit</translation>
    </message>
    <message>
        <source>ln(n) 対 1/T</source>
        <translation>ln(n) against 1/T</translation>
    </message>
    <message>
        <source>ln(n/T^3/2) 対 1/T (真性域: Eg/2)</source>
        <translation>ln(n/T^3/2) against 1/T (intrinsic region: Eg/2)</translation>
    </message>
    <message>
        <source>ln(n/T^3/4) 対 1/T (凍結域: Ed/2)</source>
        <translation>ln(n/T^3/4) against 1/T (freeze-out: Ed/2)</translation>
    </message>
    <message>
        <source>電離率のタブ: 中性の割合 1 − 電離率 を対数で表示</source>
        <translation>Ionised fraction tab: show the neutral share 1 − fraction on a log scale</translation>
    </message>
    <message>
        <source>1-電離率</source>
        <translation>1-ionised fraction</translation>
    </message>
    <message>
        <source>比較用に保持</source>
        <translation>Keep for comparison</translation>
    </message>
    <message>
        <source>比較用を一つ消去</source>
        <translation>Remove one comparison</translation>
    </message>
    <message>
        <source>比較用をすべて消去</source>
        <translation>Remove all comparisons</translation>
    </message>
    <message>
        <source>電離率</source>
        <comment>tab</comment>
        <translation>Ionisation</translation>
    </message>
    <message>
        <source>抵抗率-T</source>
        <translation>Resistivity-T</translation>
    </message>
    <message>
        <source>抵抗率 ρ</source>
        <translation>Resistivity ρ</translation>
    </message>
    <message>
        <source>移動度 μn, μp, μH</source>
        <translation>Mobilities μn, μp, μH</translation>
    </message>
    <message>
        <source>ホール係数 |RH| (赤: RH &gt; 0 正孔、青: RH &lt; 0 電子)</source>
        <translation>Hall coefficient |RH| (red: RH &gt; 0 holes, blue: RH &lt; 0 electrons)</translation>
    </message>
    <message>
        <source>輸送</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>移動度-T</source>
        <translation>Mobility-T</translation>
    </message>
    <message>
        <source>ホール係数-T</source>
        <translation>Hall coefficient-T</translation>
    </message>
    <message>
        <source>移動度のモデルを option タブで選んで実行すると表示されます</source>
        <translation>Choose a mobility model on the option tab and Run to see it here</translation>
    </message>
    <message>
        <source>現在: %1</source>
        <translation>Current: %1</translation>
    </message>
    <message>
        <source>現在の計算</source>
        <translation>Current run</translation>
    </message>
    <message>
        <source>エネルギー準位</source>
        <comment>tab</comment>
        <translation>Levels</translation>
    </message>
    <message>
        <source>アレニウスで近似する点</source>
        <translation>Points for the Arrhenius fit</translation>
    </message>
    <message>
        <source>計算結果</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>測定値</source>
        <translation>Measured data</translation>
    </message>
</context>
<context>
    <name>carrier::SeriesChart</name>
    <message>
        <source>現在の計算</source>
        <translation>Current run</translation>
    </message>
    <message>
        <source>測定値 </source>
        <translation>Measured </translation>
    </message>
</context>
<context>
    <name>carrier::UserGuide</name>
    <message>
        <source>使い方</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>carrier::ValidityZones</name>
    <message>
        <source>網掛け: EF がバンド端から 3kT 以内 (ボルツマン近似が不正確)</source>
        <translation>Shaded: EF within 3kT of a band edge (the Boltzmann approximation is inaccurate)</translation>
    </message>
    <message>
        <source>Ec から 3kT 以内</source>
        <translation>within 3kT of Ec</translation>
    </message>
    <message>
        <source>Ev から 3kT 以内</source>
        <translation>within 3kT of Ev</translation>
    </message>
    <message>
        <source>赤: 電荷中性が満たされていない温度</source>
        <translation>Red: charge neutrality not met</translation>
    </message>
    <message>
        <source>電荷中性が満たされていない</source>
        <translation>charge neutrality not met</translation>
    </message>
</context>
</TS>
