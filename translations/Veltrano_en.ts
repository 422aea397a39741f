<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>CameraErrorText</name>
        <message>
            <source>摄像头正被其他程序使用，关闭该程序后即可在此使用</source>
            <translation>The camera is in use by another program. It opens here once that program is closed.</translation>
        </message>
        <message>
            <source>没有使用摄像头的权限，请将当前用户加入 video 组后重新登录</source>
            <translation>No permission to use the camera. Add yourself to the video group and log in again.</translation>
        </message>
        <message>
            <source>USB 带宽不足，请将摄像头接到另一个 USB 接口</source>
            <translation>Not enough USB bandwidth for the camera. Plug it into another USB port.</translation>
        </message>
        <message>
            <source>摄像头没有可显示的画面格式（MJPEG、YUYV 或 NV12）</source>
            <translation>The camera offers no picture format Stagora can show (MJPEG, YUYV or NV12).</translation>
        </message>
        <message>
            <source>手机没有应答，请确认手机上的相机服务已打开</source>
            <translation>The phone did not answer. Check that its camera service is running.</translation>
        </message>
        <message>
            <source>摄像头正在完成上一个控制请求，完成后即自动打开</source>
            <translation>The camera is still finishing its last control request. It opens as soon as that is done.</translation>
        </message>
        <message>
            <source>无法打开摄像头</source>
            <translation>The camera cannot be opened.</translation>
        </message>
        <message>
            <source>摄像头已断开</source>
            <translation>Camera disconnected</translation>
        </message>
        <message>
            <source>未找到摄像头，请连接 USB 摄像头或手机（演示摄像头：以 --demo 启动）</source>
            <translation>No camera found. Connect a USB camera or a phone (for the demo camera, start with --demo).</translation>
        </message>
    </context>
    <context>
        <name>AboutDlg</name>
        <message>
            <source>关于</source>
            <translation>About</translation>
        </message>
        <message>
            <source>V1.1</source>
            <translation>V1.1</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>ControlPanel</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>自动</source>
            <translation>Auto adjust</translation>
        </message>
        <message>
            <source>LED</source>
            <translation>LED</translation>
        </message>
        <message>
            <source>缩小</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>放大</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>变亮</source>
            <translation>Brighter</translation>
        </message>
        <message>
            <source>变暗</source>
            <translation>Darker</translation>
        </message>
        <message>
            <source>聚焦减</source>
            <translation>Focus far</translation>
        </message>
        <message>
            <source>聚焦加</source>
            <translation>Focus near</translation>
        </message>
        <message>
            <source>旋转</source>
            <translation>Rotate</translation>
        </message>
        <message>
            <source>镜像</source>
            <translation>Mirror</translation>
        </message>
        <message>
            <source>同屏对比</source>
            <translation>Negative</translation>
        </message>
        <message>
            <source>标题</source>
            <translation>Black and white</translation>
        </message>
        <message>
            <source>冻结</source>
            <translation>Freeze</translation>
        </message>
        <message>
            <source>马赛克</source>
            <translation>Mosaic</translation>
        </message>
        <message>
            <source>强调</source>
            <translation>Spotlight</translation>
        </message>
        <message>
            <source>遮罩</source>
            <translation>Mask</translation>
        </message>
    </context>
    <context>
        <name>ClassroomPanel</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>白板</source>
            <translation>White</translation>
        </message>
        <message>
            <source>黑板</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>倒计时</source>
            <translation>Timer</translation>
        </message>
        <message>
            <source>%1 秒</source>
            <translation>%1 s</translation>
        </message>
        <message>
            <source>白板：在白纸上书写，再点一次回到摄像头画面</source>
            <translation>White board: write on a white page; click again for the camera picture</translation>
        </message>
        <message>
            <source>黑板：在黑底上书写，再点一次回到摄像头画面</source>
            <translation>Black board: write on a black page; click again for the camera picture</translation>
        </message>
        <message>
            <source>图库</source>
            <translation>Gallery</translation>
        </message>
        <message>
            <source>图库：本次拍的照片，点一张全屏查看并在上面书写</source>
            <translation>Gallery: this session's photos; click one to see it full size and write on it</translation>
        </message>
        <message>
            <source>分屏</source>
            <translation>Split</translation>
        </message>
        <message>
            <source>两格</source>
            <translation>Split 2</translation>
        </message>
        <message>
            <source>四格</source>
            <translation>Split 4</translation>
        </message>
        <message>
            <source>分屏：实时画面旁边显示照片，两格或四格；在图库里点照片放进格子</source>
            <translation>Split screen: photos beside the live picture, two or four; click a photo in the gallery to put it in a cell</translation>
        </message>
        <message>
            <source>拍照前倒计时：关、3 秒、5 秒、10 秒</source>
            <translation>Countdown before a photo: off, 3 s, 5 s, 10 s</translation>
        </message>
    </context>
    <context>
        <name>Gallery</name>
        <message>
            <source>提示</source>
            <translation>Notice</translation>
        </message>
        <message>
            <source>无法读取照片 %1</source>
            <translation>The photo %1 cannot be read</translation>
        </message>
    </context>
    <context>
        <name>GalleryStrip</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>更早的照片</source>
            <translation>Older photos</translation>
        </message>
        <message>
            <source>实况</source>
            <translation>Live</translation>
        </message>
        <message>
            <source>回到摄像头的实时画面 (Esc)</source>
            <translation>Back to the camera's live picture (Esc)</translation>
        </message>
        <message>
            <source>放在第 %1 格</source>
            <translation>Put in cell %1</translation>
        </message>
        <message>
            <source>加入照片文件夹里以前拍的照片</source>
            <translation>Add the photos taken earlier in the photo folder</translation>
        </message>
    </context>
    <context>
        <name>OptionPanel</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>蓝色</source>
            <translation>Blue</translation>
        </message>
        <message>
            <source>红色</source>
            <translation>Red</translation>
        </message>
        <message>
            <source>黄色</source>
            <translation>Yellow</translation>
        </message>
        <message>
            <source>黑色</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>更多</source>
            <translation>More…</translation>
        </message>
    </context>
    <context>
        <name>RemarkView</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>直线</source>
            <translation>Line</translation>
        </message>
        <message>
            <source>曲线</source>
            <translation>Curve</translation>
        </message>
        <message>
            <source>箭头</source>
            <translation>Arrow</translation>
        </message>
        <message>
            <source>三角形</source>
            <translation>Triangle</translation>
        </message>
        <message>
            <source>矩形</source>
            <translation>Rectangle</translation>
        </message>
        <message>
            <source>圆形</source>
            <translation>Ellipse</translation>
        </message>
        <message>
            <source>文字</source>
            <translation>Text</translation>
        </message>
        <message>
            <source>橡皮擦</source>
            <translation>Eraser</translation>
        </message>
        <message>
            <source>擦除全部</source>
            <translation>Erase all</translation>
        </message>
    </context>
    <context>
        <name>SettingDlg</name>
        <message>
            <source>设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>保存文件路径：</source>
            <translation>Save folder:</translation>
        </message>
        <message>
            <source>选择</source>
            <translation>Choose</translation>
        </message>
        <message>
            <source>摄像头：</source>
            <translation>Camera:</translation>
        </message>
        <message>
            <source>帧率：</source>
            <translation>Frame rate:</translation>
        </message>
        <message>
            <source>图片分辨率：</source>
            <translation>Picture size:</translation>
        </message>
        <message>
            <source>录制分辨率：</source>
            <translation>Recording size:</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>设置无法保存：%1</source>
            <translation>Settings could not be saved: %1</translation>
        </message>
        <message>
            <source>照片：%1  录像：%2</source>
            <translation>Photos: %1  Recordings: %2</translation>
        </message>
    </context>
    <context>
        <name>SettingPanel</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>拍照</source>
            <translation>Photo</translation>
        </message>
        <message>
            <source>摄像</source>
            <translation>Record</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>信息</source>
            <translation>About</translation>
        </message>
    </context>
    <context>
        <name>StagoraClass</name>
        <message>
            <source>Veltrano</source>
            <translation>Veltrano</translation>
        </message>
    </context>
    <context>
        <name>ToolView</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>工具箱</source>
            <translation>Tools</translation>
        </message>
        <message>
            <source>选项栏</source>
            <translation>Pen options</translation>
        </message>
    </context>
    <context>
        <name>ViewRecorder</name>
        <message>
            <source>提示</source>
            <translation>Notice</translation>
        </message>
        <message>
            <source>没有画面，无法录像</source>
            <translation>No picture to record</translation>
        </message>
        <message>
            <source>创建录制文件夹失败</source>
            <translation>Could not create the recording folder</translation>
        </message>
        <message>
            <source>这次可以录制没有声音的视频。</source>
            <translation>This time you can record a video without sound.</translation>
        </message>
        <message>
            <source>录制无声视频</source>
            <translation>Record without sound</translation>
        </message>
        <message>
            <source>以后没有麦克风时都录制无声视频（可在设置中更改）</source>
            <translation>From now on, record without sound when there is no microphone (can be changed in the settings)</translation>
        </message>
    </context>
    <context>
        <name>VideoView</name>
        <message>
            <source>上次未完成的录像已修复：%1（时长 %2）</source>
            <translation>An unfinished recording was repaired: %1 (length %2)</translation>
        </message>
        <message>
            <source>上次未完成的录像无法修复，文件保持原样：%1（不是AVI视频文件）</source>
            <translation>An unfinished recording could not be repaired and was kept as it is: %1 (not an AVI video file)</translation>
        </message>
        <message>
            <source>上次未完成的录像无法修复，文件保持原样：%1（文件里没有画面）</source>
            <translation>An unfinished recording could not be repaired and was kept as it is: %1 (there is no picture in it)</translation>
        </message>
        <message>
            <source>上次未完成的录像无法修复，文件保持原样：%1（%2）</source>
            <translation>An unfinished recording could not be repaired and was kept as it is: %1 (%2)</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Notice</translation>
        </message>
        <message>
            <source>录制失败：%1</source>
            <translation>Cannot record: %1</translation>
        </message>
        <message>
            <source>无法创建录制文件</source>
            <translation>the recording file cannot be created</translation>
        </message>
        <message>
            <source>没有可用的AAC音频编码器</source>
            <translation>no usable AAC audio encoder</translation>
        </message>
        <message>
            <source>没有可用的H.264视频编码器，或画面尺寸无效</source>
            <translation>no usable H.264 video encoder, or no valid picture size</translation>
        </message>
        <message>
            <source>没有找到麦克风</source>
            <translation>no microphone found</translation>
        </message>
        <message>
            <source>未知错误</source>
            <translation>unknown error</translation>
        </message>
        <message>
            <source>没有画面，无法拍照</source>
            <translation>No picture to save</translation>
        </message>
        <message>
            <source>磁盘已满</source>
            <translation>The disk is full</translation>
        </message>
        <message>
            <source>保存文件夹已不存在</source>
            <translation>The save folder no longer exists</translation>
        </message>
        <message>
            <source>没有写入权限</source>
            <translation>No permission to write there</translation>
        </message>
        <message>
            <source>写入错误：%1</source>
            <translation>Write error: %1</translation>
        </message>
        <message>
            <source>写入错误</source>
            <translation>Write error</translation>
        </message>
        <message>
            <source>录像已停止，文件无法写入：
%1
%2</source>
            <translation>The recording was stopped, its file cannot be written:
%1
%2</translation>
        </message>
        <message>
            <source>无法保存照片：
%1
%2</source>
            <translation>The snapshot cannot be saved:
%1
%2</translation>
        </message>
    </context>
    <context>
        <name>KeyboardShortcuts</name>
        <message>
            <source>直线</source>
            <translation>Line</translation>
        </message>
        <message>
            <source>曲线</source>
            <translation>Curve</translation>
        </message>
        <message>
            <source>箭头</source>
            <translation>Arrow</translation>
        </message>
        <message>
            <source>三角形</source>
            <translation>Triangle</translation>
        </message>
        <message>
            <source>矩形</source>
            <translation>Rectangle</translation>
        </message>
        <message>
            <source>圆形</source>
            <translation>Ellipse</translation>
        </message>
        <message>
            <source>文字</source>
            <translation>Text</translation>
        </message>
        <message>
            <source>橡皮擦</source>
            <translation>Eraser</translation>
        </message>
        <message>
            <source>撤销</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>重做</source>
            <translation>Redo</translation>
        </message>
        <message>
            <source>笔宽 1</source>
            <translation>Pen size 1</translation>
        </message>
        <message>
            <source>笔宽 2</source>
            <translation>Pen size 2</translation>
        </message>
        <message>
            <source>笔宽 3</source>
            <translation>Pen size 3</translation>
        </message>
        <message>
            <source>笔宽 4</source>
            <translation>Pen size 4</translation>
        </message>
        <message>
            <source>蓝色</source>
            <translation>Blue</translation>
        </message>
        <message>
            <source>红色</source>
            <translation>Red</translation>
        </message>
        <message>
            <source>黄色</source>
            <translation>Yellow</translation>
        </message>
        <message>
            <source>黑色</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>更多颜色</source>
            <translation>More colours</translation>
        </message>
        <message>
            <source>拍照</source>
            <translation>Photo</translation>
        </message>
        <message>
            <source>开始或停止摄像</source>
            <translation>Start or stop recording</translation>
        </message>
        <message>
            <source>旋转</source>
            <translation>Rotate</translation>
        </message>
        <message>
            <source>镜像</source>
            <translation>Mirror</translation>
        </message>
        <message>
            <source>冻结</source>
            <translation>Freeze</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>全屏 (Esc 退出)</source>
            <translation>Full screen (Esc leaves)</translation>
        </message>
        <message>
            <source>平移放大的画面</source>
            <translation>Pan the zoomed picture</translation>
        </message>
        <message>
            <source>画面恢复 1×</source>
            <translation>Picture back to 1×</translation>
        </message>
    </context>
    <context>
        <name>MicrophoneChooser</name>
        <message>
            <source>系统默认</source>
            <translation>System default</translation>
        </message>
        <message>
            <source>%1（未连接）</source>
            <translation>%1 (not connected)</translation>
        </message>
    </context>
    <context>
        <name>RecordingBadge</name>
        <message>
            <source>麦克风没有声音</source>
            <translation>The microphone is silent</translation>
        </message>
    </context>
    <context>
        <name>SettingDlg</name>
        <message>
            <source>麦克风：</source>
            <translation>Microphone:</translation>
        </message>
        <message>
            <source>聚光灯暗度：</source>
            <translation>Spotlight dimming:</translation>
        </message>
    </context>
    <context>
        <name>AboutDlg</name>
        <message>
            <source>键盘快捷键</source>
            <translation>Keyboard shortcuts</translation>
        </message>
    </context>
    <context>
        <name>RemarkView</name>
        <message>
            <source>撤销</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>重做</source>
            <translation>Redo</translation>
        </message>
    </context>
    <context>
        <name>FullScreenButton</name>
        <message>
            <source>全屏</source>
            <translation>Full screen</translation>
        </message>
    </context>
    <context>
        <name>ScanButton</name>
        <message>
            <source>扫描文档</source>
            <translation>Scan pages</translation>
        </message>
    </context>
    <context>
        <name>SettingDlg</name>
        <message>
            <source>画面尺寸：</source>
            <translation>Camera picture size:</translation>
        </message>
        <message>
            <source>摄像头尺寸</source>
            <translation>Camera size</translation>
        </message>
        <message>
            <source>视频会议：</source>
            <translation>Video calls:</translation>
        </message>
        <message>
            <source>没有麦克风时录制无声视频</source>
            <translation>Record without sound when there is no microphone</translation>
        </message>
        <message>
            <source>提供摄像头“Stagora”（PipeWire）</source>
            <translation>Offer the camera “Stagora” (PipeWire)</translation>
        </message>
    </context>
    <context>
        <name>PictureSizeChoice</name>
        <message>
            <source>，%1 帧/秒</source>
            <translation>, %1 fps</translation>
        </message>
    </context>
    <context>
        <name>ScanPanel</name>
        <message>
            <source>扫描文档</source>
            <translation>Scan pages</translation>
        </message>
        <message>
            <source>把页面放在摄像头下，按“添加页面”或空格键</source>
            <translation>Lay a page under the camera, then press “Add page” or Space</translation>
        </message>
        <message>
            <source>添加页面</source>
            <translation>Add page</translation>
        </message>
        <message>
            <source>上移</source>
            <translation>Up</translation>
        </message>
        <message>
            <source>下移</source>
            <translation>Down</translation>
        </message>
        <message>
            <source>旋转</source>
            <translation>Turn</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>Remove</translation>
        </message>
        <message>
            <source>全部清空</source>
            <translation>Remove all</translation>
        </message>
        <message>
            <source>文字语言</source>
            <translation>Text language</translation>
        </message>
        <message>
            <source>页面效果</source>
            <translation>Page look</translation>
        </message>
        <message>
            <source>文档（纸白字黑）</source>
            <translation>Document (white paper)</translation>
        </message>
        <message>
            <source>照片原样</source>
            <translation>Photo as taken</translation>
        </message>
        <message>
            <source>黑白文档</source>
            <translation>Grey document</translation>
        </message>
        <message>
            <source>保存 PDF</source>
            <translation>Save PDF</translation>
        </message>
        <message>
            <source>取消保存</source>
            <translation>Cancel saving</translation>
        </message>
        <message>
            <source>退出扫描</source>
            <translation>Leave scanning</translation>
        </message>
        <message>
            <source>中文和英文</source>
            <translation>Chinese and English</translation>
        </message>
        <message>
            <source>英文</source>
            <translation>English</translation>
        </message>
        <message>
            <source>中文</source>
            <translation>Chinese</translation>
        </message>
        <message>
            <source>没有画面，无法添加页面</source>
            <translation>No picture: no page can be added</translation>
        </message>
        <message>
            <source>已添加第 %1 页</source>
            <translation>Page %1 added</translation>
        </message>
        <message>
            <source>第 %1 页</source>
            <translation>Page %1</translation>
        </message>
        <message>
            <source>无法识别文字：%1</source>
            <translation>Text cannot be read: %1</translation>
        </message>
        <message>
            <source>无法创建文件夹 %1</source>
            <translation>The folder %1 cannot be created</translation>
        </message>
        <message>
            <source>正在识别文字并保存……</source>
            <translation>Reading the text and saving…</translation>
        </message>
        <message>
            <source>已保存 %1</source>
            <translation>Saved %1</translation>
        </message>
        <message>
            <source>已取消保存，没有写入文件</source>
            <translation>Saving cancelled: no file was written</translation>
        </message>
        <message>
            <source>保存失败：%1</source>
            <translation>Saving failed: %1</translation>
        </message>
    </context>
    <context>
        <name>VirtualCameraText</name>
        <message>
            <source>虚拟摄像头不可用：没有正在运行的 PipeWire 服务</source>
            <translation>Virtual camera unavailable: PipeWire is not running</translation>
        </message>
        <message>
            <source>虚拟摄像头不可用：PipeWire 库 %1 版本过旧，需要 %2 或更新版本</source>
            <translation>Virtual camera unavailable: the PipeWire library %1 is too old; %2 or later is needed</translation>
        </message>
        <message>
            <source>虚拟摄像头不可用：PipeWire 拒绝了视频流</source>
            <translation>Virtual camera unavailable: PipeWire refused the video stream</translation>
        </message>
        <message>
            <source>虚拟摄像头不可用：PipeWire 拒绝了视频流（%1）</source>
            <translation>Virtual camera unavailable: PipeWire refused the video stream (%1)</translation>
        </message>
        <message>
            <source>PipeWire 服务已停止，虚拟摄像头已关闭；服务恢复后可再次开启</source>
            <translation>PipeWire stopped, so the virtual camera was switched off; it can be switched on again once PipeWire is back</translation>
        </message>
        <message>
            <source>正在查找 PipeWire…</source>
            <translation>Looking for PipeWire…</translation>
        </message>
        <message>
            <source>把画面（含批注）作为摄像头“Stagora”提供给视频会议程序</source>
            <translation>Offer the picture, with its remarks, to video-call programs as the camera “Stagora”</translation>
        </message>
        <message>
            <source>摄像头“Stagora”已开启，尚无程序使用；点击关闭</source>
            <translation>The camera “Stagora” is on; no program uses it yet. Click to switch it off</translation>
        </message>
        <message>
            <source>摄像头“Stagora”正在被使用；点击关闭</source>
            <translation>The camera “Stagora” is in use. Click to switch it off</translation>
        </message>
        <message>
            <source>虚拟摄像头</source>
            <translation>Virtual camera</translation>
        </message>
    </context>
    <context>
        <name>Stagora</name>
        <message>
            <source>延时摄影</source>
            <translation>Time-lapse</translation>
        </message>
    </context>
    <context>
        <name>TimelapseBar</name>
        <message>
            <source>延时摄影</source>
            <translation>Time-lapse</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>每隔一段时间拍一张图片，最后合成视频</source>
            <translation>Take a picture at fixed intervals, then make a video of them</translation>
        </message>
        <message>
            <source>延时摄影：%1 张，正在生成视频…</source>
            <translation>Time-lapse: %1 pictures, making the video…</translation>
        </message>
        <message>
            <source>延时摄影：%1 张</source>
            <translation>Time-lapse: %1 pictures</translation>
        </message>
        <message>
            <source>延时摄影：%1 张，剩余 %2</source>
            <translation>Time-lapse: %1 pictures, %2 left</translation>
        </message>
        <message>
            <source>（等待摄像头）</source>
            <translation> (waiting for the camera)</translation>
        </message>
    </context>
    <context>
        <name>TimelapseDialog</name>
        <message>
            <source>延时摄影</source>
            <translation>Time-lapse</translation>
        </message>
        <message>
            <source>拍摄间隔</source>
            <translation>A picture every</translation>
        </message>
        <message>
            <source> 秒</source>
            <translation> s</translation>
        </message>
        <message>
            <source>拍摄时长</source>
            <translation>For</translation>
        </message>
        <message>
            <source>直到停止</source>
            <translation>until stopped</translation>
        </message>
        <message>
            <source> 分钟</source>
            <translation> min</translation>
        </message>
        <message>
            <source>视频帧率</source>
            <translation>Video rate</translation>
        </message>
        <message>
            <source> 帧/秒</source>
            <translation> pictures/s</translation>
        </message>
        <message>
            <source>开始</source>
            <translation>Start</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>拍到点击“停止”为止；图片和视频保存在截图文件夹中。</source>
            <translation>Runs until you click “Stop”; the pictures and the video go into the snapshot folder.</translation>
        </message>
        <message>
            <source>共 %1 张图片，视频约 %2 秒；图片和视频保存在截图文件夹中。</source>
            <translation>%1 pictures, a video of about %2 s; the pictures and the video go into the snapshot folder.</translation>
        </message>
    </context>
    <context>
        <name>TimelapseSession</name>
        <message>
            <source>延时摄影进行中</source>
            <translation>Time-lapse running</translation>
        </message>
        <message>
            <source>无法创建文件夹：%1</source>
            <translation>Cannot create the folder %1</translation>
        </message>
        <message>
            <source>无法保存图片（磁盘已满或文件夹已删除）：%1</source>
            <translation>Cannot save the picture (disk full or folder removed): %1</translation>
        </message>
        <message>
            <source>没有画面，未拍到任何图片</source>
            <translation>No picture: the time-lapse took none</translation>
        </message>
        <message>
            <source>无法写入视频：%1
图片保存在：%2</source>
            <translation>Cannot write the video %1
The pictures are in %2</translation>
        </message>
        <message>
            <source>延时摄影已完成：%1 张图片
视频：%2</source>
            <translation>Time-lapse done: %1 pictures
Video: %2</translation>
        </message>
        <message>
            <source>
摄像头中断 %1 次，记录在 %2</source>
            <translation>
The camera was gone %1 time(s), noted in %2</translation>
        </message>
    </context>
</TS>
